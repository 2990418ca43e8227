#!/usr/bin/env bash
# Checks what a compiler does not: every shell script passes shellcheck, and every C++ source is
# laid out as .clang-format says. Run by CI; scripts/setup.sh installs both tools.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts=()
while IFS= read -r file; do
  head -n1 "$file" | grep -Eq '^#!.*\b(ba)?sh\b' && scripts+=("$file")
done < <(git ls-files)
shellcheck "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts pass"

sources=()
while IFS= read -r file; do sources+=("$file"); done < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"
echo "clang-format: ${#sources[@]} C++ sources laid out as .clang-format says"

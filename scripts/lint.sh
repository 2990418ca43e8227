#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks what a compiler does not: every shell script passes shellcheck, and every C++ source is
# laid out as .clang-format says. Run by CI; scripts/setup.sh --lists lint installs both tools.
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

# Every source, script and CMake file names its licence in its first lines.
licensed=()
while IFS= read -r file; do licensed+=("$file"); done < <(git ls-files '*.cpp' '*.h' '*.in' '*.cmake' '*CMakeLists.txt' '*.py')
while IFS= read -r file; do
  head -n1 "$file" | grep -q '^#!' && licensed+=("$file")
done < <(git ls-files)
unlicensed=()
for file in "${licensed[@]}"; do
  head -n3 "$file" | grep -q 'SPDX-License-Identifier: MIT' || unlicensed+=("$file")
done
if ((${#unlicensed[@]})); then
  printf 'no SPDX-License-Identifier in %s\n' "${unlicensed[@]}" >&2
  exit 1
fi
echo "licence: ${#licensed[@]} sources, scripts and CMake files name it"

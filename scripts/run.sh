#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what building the program needs (scripts/packages/program.list), builds the program
# alone in build/ (the default preset: no test, no benchmark) and starts it with these arguments.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --lists program default
cmake --build --preset default
exec "$root/build/ringwave" "$@"

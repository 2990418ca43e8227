#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. Extra arguments go to ctest (for instance -L unit).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
RINGWAVE_CMAKE_ARGS="-DRINGWAVE_WERROR=ON ${RINGWAVE_CMAKE_ARGS:-}" "$root/scripts/setup.sh" "$root/build"
cd "$root/build"
ctest --output-on-failure --timeout 600 "$@"

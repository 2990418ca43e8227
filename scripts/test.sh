#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds with warnings as errors (the ci preset, in build/) and runs the whole test suite
# tier by tier, each tier with its own timeout (the ci workflow of CMakePresets.json). Arguments
# go to ctest instead, which then runs what they choose (for instance -L unit).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" ci
cd "$root"
if (($#)); then
  ctest --preset ci "$@"
else
  cmake --workflow --preset ci
fi

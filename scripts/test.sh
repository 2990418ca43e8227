#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds everything with warnings as errors (the ci preset, in build-ci/) and runs the
# whole test suite tier by tier, each tier with its own timeout (the ci workflow of
# CMakePresets.json); that installs every list of scripts/packages/. Arguments go to ctest instead,
# which then runs what they choose (for instance -L unit), and only the lists that those tests' labels
# name are installed besides what building needs (program.list, tests.list).
# On CI (CI=true) a test that did not run fails the run: CI installs every tier's tools, so a skip
# there is a broken set-up. RINGWAVE_TEST_PRESET picks another configure, build and test preset
# (scripts/test-sanitizers.sh sets asan).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${RINGWAVE_TEST_PRESET:-ci}
build=$root/build-$preset
cd "$root"

rm -rf "$build/junit"
if (($#)); then
  scripts/setup.sh --lists program,tests "$preset"
  labels=()
  while read -r label; do labels+=("$label"); done < <(
    ctest --preset "$preset" --print-labels "$@" | sed -n 's/^  \(.\)/\1/p')
  if ((${#labels[@]})); then
    # Configured again, so that the build finds the tools those lists installed.
    (IFS=,; scripts/setup.sh --lists "${labels[*]}" "$preset")
  fi
  cmake --build --preset "$preset"
  ctest --preset "$preset" "$@"
else
  scripts/setup.sh
  cmake --workflow --preset "$preset"
fi

if [[ ${CI:-} == true ]]; then
  cmake -DJUNIT_DIRECTORY="$build/junit" -P cmake/CheckEveryTestRan.cmake
fi

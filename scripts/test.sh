#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds everything with warnings as errors (the ci preset, in build-ci/) and runs the
# whole test suite tier by tier: every label that ctest knows is a tier, and each runs alone with
# its own time limit per test, quickest tiers first; tests labelled timing run once, as a tier of
# their own, after the others, and are left out of their other tiers. That installs every list of
# scripts/packages/. Arguments go to ctest instead, which then runs what they choose (for instance
# -L unit), and only the lists that those tests' labels name are installed besides what building
# needs (program.list, tests.list).
# On CI (CI=true) a test that did not run, or that is in no tier, fails the run: CI installs every
# tier's tools, so a skip there is a broken set-up. RINGWAVE_TEST_PRESET picks another configure,
# build and test preset (scripts/test-sanitizers.sh sets asan); RINGWAVE_TEST_TIME_FACTOR multiplies
# every time limit, and RINGWAVE_TEST_LEAVE_OUT, a regular expression of labels, leaves those tiers'
# tests out of the whole run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${RINGWAVE_TEST_PRESET:-ci}
build=$root/build-$preset
cd "$root"

# A test's time limit in seconds, by its tier; a tier not named here has the default. A test may
# set a limit of its own (TIMEOUT), as the tiers' cross builds do.
declare -A tier_limit=([unit]=300 [gui]=300 [timing]=300 [e2e]=600 [wayland]=600 [a11y]=600
  [package]=600 [reproducible]=1800)
default_limit=900
time_factor=${RINGWAVE_TEST_TIME_FACTOR:-1}
leave_out=${RINGWAVE_TEST_LEAVE_OUT:-}

# The labels of the tests that ctest selects with these arguments, one a line.
labels_of() {
  ctest --preset "$preset" --print-labels "$@" | sed -n 's/^  \(.\)/\1/p'
}

limit_of() {
  echo $((${tier_limit[$1]:-$default_limit} * time_factor))
}

rm -rf "$build/junit"
if (($#)); then
  scripts/setup.sh --lists program,tests "$preset"
  mapfile -t labels < <(labels_of "$@")
  if ((${#labels[@]})); then
    # Configured again, so that the build finds the tools those lists installed.
    (IFS=,; scripts/setup.sh --lists "${labels[*]}" "$preset")
  fi
  cmake --build --preset "$preset"
  ctest --preset "$preset" "$@"
else
  scripts/setup.sh "$preset"
  cmake --build --preset "$preset"
  mapfile -t labels < <(labels_of)
  excluded=timing${leave_out:+|$leave_out}
  tiers=()
  for label in "${labels[@]}"; do
    [[ $label == timing || $label =~ ^($excluded)$ ]] || tiers+=("$(limit_of "$label") $label")
  done
  mapfile -t tiers < <(printf '%s\n' "${tiers[@]}" | sort -n -k1,1 -k2,2 | cut -d' ' -f2)
  for tier in "${tiers[@]}"; do
    ctest --preset "$preset" -L "^$tier\$" -LE "^($excluded)\$" --timeout "$(limit_of "$tier")" \
      --output-junit "$build/junit/$tier.xml"
  done
  if [[ " ${labels[*]} " == *" timing "* ]]; then
    left_out=()
    [[ -z $leave_out ]] || left_out=(-LE "^($leave_out)\$")
    ctest --preset "$preset" -L '^timing$' "${left_out[@]}" --timeout "$(limit_of timing)" \
      --output-junit "$build/junit/timing.xml"
  fi
fi

if [[ ${CI:-} == true ]]; then
  cmake -DJUNIT_DIRECTORY="$build/junit" -DBUILD_DIRECTORY="$build" \
    -P cmake/CheckEveryTestRan.cmake
fi

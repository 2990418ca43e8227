#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/test.sh with AddressSanitizer and UndefinedBehaviorSanitizer: the asan preset, in
# build-asan/, the whole suite tier by tier with three times the time limits, but the windows, web
# and package tiers, which build nothing sanitized and run on the ci preset only. Arguments go to
# ctest instead, as there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Any finding fails the test that made it. Leak reports stay on; the suppressions cover only
# allocations made inside system libraries that Qt loads.
export ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
# The headless soak runs a tenth of its default length: each beat is several times slower here.
export RINGWAVE_SOAK_BEATS=${RINGWAVE_SOAK_BEATS:-1000000}
# The real-window soak runs one minute of its three.
export RINGWAVE_WINDOW_SOAK_SECONDS=${RINGWAVE_WINDOW_SOAK_SECONDS:-60}

export RINGWAVE_TEST_TIME_FACTOR=3
export RINGWAVE_TEST_LEAVE_OUT='windows|web|package|reproducible'

RINGWAVE_TEST_PRESET=asan exec "$root/scripts/test.sh" "$@"

# SPDX-License-Identifier: MIT
# RINGWAVE_GTEST_SKIPPED: the SKIP_REGULAR_EXPRESSION under which a GoogleTest binary in which a
# case calls GTEST_SKIP shows in ctest as skipped, not passed. CTest lets a skip match win over a
# failing exit code, so the pattern matches only GoogleTest's list of skipped cases at the very end
# of the output, where it stands when no case failed (a failure's list follows it).
set(RINGWAVE_GTEST_SKIPPED
  "\\[  SKIPPED \\] [0-9]+ tests?, listed below:[^\n]*\n(\\[  SKIPPED \\] [^\n]*\n)+$")

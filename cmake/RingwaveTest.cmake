# SPDX-License-Identifier: MIT
# ringwave_test(<name> <tier> SOURCES <file>... [LIBRARIES <library>...] [ENVIRONMENT <VAR=value>...]
#               [TIMING <gtest filter>])
#
# Builds a GoogleTest binary and registers it with CTest under its tier's label: unit (headless),
# gui (Qt offscreen, in process), e2e (the built program under Xvfb), a11y (its accessibility tree
# over AT-SPI) or soak (long runs).
#
# The tests that TIMING names check a rate against the wall clock, which a busy machine can miss
# without any fault in the program. They run as a CTest test of their own, <name>_timing, that
# carries the label timing besides the tier's, so `ctest -L timing` runs them and `ctest -LE
# timing` leaves them out; the rest of the binary stays <name>.
#
# A binary in which a case calls GTEST_SKIP shows in ctest as skipped, not passed. CTest lets a skip
# match win over a failing exit code, so the pattern matches only GoogleTest's list of skipped cases
# at the very end of the output, where it stands when no case failed (a failure's list follows it).
set(RINGWAVE_GTEST_SKIPPED
  "\\[  SKIPPED \\] [0-9]+ tests?, listed below:[^\n]*\n(\\[  SKIPPED \\] [^\n]*\n)+$")

function(ringwave_test name tier)
  cmake_parse_arguments(ARG "" "TIMING" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest)
  if(ARG_TIMING)
    add_test(NAME ${name} COMMAND ${name} --gtest_filter=-${ARG_TIMING})
    add_test(NAME ${name}_timing COMMAND ${name} --gtest_filter=${ARG_TIMING})
    # A filter that matches no test, or all of them, must not pass as a run.
    set_tests_properties(${name} ${name}_timing PROPERTIES FAIL_REGULAR_EXPRESSION "Running 0 tests")
    set_tests_properties(${name}_timing PROPERTIES
      LABELS "${tier};timing" ENVIRONMENT "${ARG_ENVIRONMENT}")
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES LABELS ${tier} ENVIRONMENT "${ARG_ENVIRONMENT}")
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "${RINGWAVE_GTEST_SKIPPED}")
  if(ARG_TIMING)
    set_tests_properties(${name}_timing PROPERTIES
      SKIP_REGULAR_EXPRESSION "${RINGWAVE_GTEST_SKIPPED}")
  endif()
endfunction()

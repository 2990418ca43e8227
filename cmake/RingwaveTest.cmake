# SPDX-License-Identifier: MIT
# ringwave_test(<name> <labels> SOURCES <file>... [LIBRARIES <library>...] [ENVIRONMENT <VAR=value>...])
#
# Builds a GoogleTest binary and registers it with CTest under its labels: its tier, unit (headless),
# gui (Qt offscreen, in process), e2e (the built program under Xvfb), a11y (its accessibility tree
# over AT-SPI) or soak (long runs), and timing besides for a test that checks a rate against the
# wall clock, which a busy machine can miss without any fault in the program: "e2e;timing".
# `ctest -L timing` runs those, `ctest -LE timing` leaves them out.
#
# A cross build (CrossBuiltTests.cmake) sets RINGWAVE_CROSS_TIER, a label every test binary gets
# besides its own, and RINGWAVE_CROSS_TEST_LINK_OPTIONS, what the binaries need beyond the
# program's link.
#
# A binary in which a case calls GTEST_SKIP shows in ctest as skipped, not passed
# (GTestSkipped.cmake).
#
# ringwave_script_test(<name> <labels> COMMAND <command>... [SKIPPED <reason>])
#
# Registers a test that runs a script or a command rather than a GoogleTest binary, under its
# labels as ringwave_test does; exit code 77 is a skip. With SKIPPED the command is not run: the
# test prints the reason and skips, for a test whose tools or build this configuration lacks.
# Fixtures, locks and time limits are set on the test afterwards, with set_tests_properties.
include(${CMAKE_CURRENT_LIST_DIR}/GTestSkipped.cmake)

function(ringwave_test name labels)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest)
  target_link_options(${name} PRIVATE ${RINGWAVE_CROSS_TEST_LINK_OPTIONS})
  add_test(NAME ${name} COMMAND ${name})
  set(all_labels ${RINGWAVE_CROSS_TIER} ${labels})
  list(REMOVE_DUPLICATES all_labels)
  set_tests_properties(${name} PROPERTIES LABELS "${all_labels}" ENVIRONMENT "${ARG_ENVIRONMENT}"
    SKIP_REGULAR_EXPRESSION "${RINGWAVE_GTEST_SKIPPED}")
endfunction()

function(ringwave_script_test name labels)
  # Parsed from ARGV, so that an argument of the command keeps the semicolons in it.
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "SKIPPED" "COMMAND")
  if(DEFINED ARG_SKIPPED)
    # The reason reaches sh as an argument, never inside its script, so that any text is safe.
    add_test(NAME ${name} COMMAND sh -c "echo \"SKIPPED: $1\"; exit 77" sh "${ARG_SKIPPED}")
  else()
    add_test(NAME ${name} COMMAND ${ARG_COMMAND})
  endif()
  set(all_labels ${RINGWAVE_CROSS_TIER} ${labels})
  list(REMOVE_DUPLICATES all_labels)
  set_tests_properties(${name} PROPERTIES LABELS "${all_labels}" SKIP_RETURN_CODE 77)
endfunction()

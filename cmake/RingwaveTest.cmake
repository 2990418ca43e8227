# SPDX-License-Identifier: MIT
# ringwave_test(<name> <labels> SOURCES <file>... [LIBRARIES <library>...] [ENVIRONMENT <VAR=value>...])
#
# Builds a GoogleTest binary and registers it with CTest under its labels: its tier, unit (headless),
# gui (Qt offscreen, in process), e2e (the built program under Xvfb), a11y (its accessibility tree
# over AT-SPI) or soak (long runs), and timing besides for a test that checks a rate against the
# wall clock, which a busy machine can miss without any fault in the program: "e2e;timing".
# `ctest -L timing` runs those, `ctest -LE timing` leaves them out.
#
# A binary in which a case calls GTEST_SKIP shows in ctest as skipped, not passed
# (GTestSkipped.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/GTestSkipped.cmake)

function(ringwave_test name labels)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" ENVIRONMENT "${ARG_ENVIRONMENT}"
    SKIP_REGULAR_EXPRESSION "${RINGWAVE_GTEST_SKIPPED}")
endfunction()

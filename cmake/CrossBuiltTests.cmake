# SPDX-License-Identifier: MIT
# The unit tests that need no display, as the Linux build has them, for a cross build (Windows,
# the browser) that runs them through its emulator: GoogleTest built from its sources with the
# cross compiler, the test support, and ringwave_cross_test to register a test binary under the
# tier's label. Set RINGWAVE_CROSS_TIER to the label before including this, and
# RINGWAVE_CROSS_TEST_LINK_OPTIONS to what the test binaries need beyond the program's link.

# GoogleTest from its sources (Debian's googletest package, or RINGWAVE_GOOGLETEST_SOURCE), built
# with this compiler; else an installed one, as MSYS2 has.
set(RINGWAVE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
if(EXISTS ${RINGWAVE_GOOGLETEST_SOURCE}/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # It names its targets GTest::gtest, GTest::gtest_main and GTest::gmock, as the package does.
  # Built from source, it is not held to our own warnings, which would stop it under -Werror.
  get_directory_property(ringwave_compile_options COMPILE_OPTIONS)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
  add_subdirectory(${RINGWAVE_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${ringwave_compile_options}")
else()
  find_package(GTest REQUIRED)
endif()

add_library(ringwave_test_support STATIC
  tests/support/BoardReading.cpp tests/support/PictureDifference.cpp)
target_include_directories(ringwave_test_support PUBLIC ${PROJECT_SOURCE_DIR})
add_library(ringwave_board_testing STATIC tests/board/FormRun.cpp)
target_link_libraries(ringwave_board_testing PUBLIC ringwave_headless_form1
                                                    ringwave_test_support)

# ringwave_cross_test(<name> SOURCES <file>... [LIBRARIES <library>...] [LABELS <label>...])
function(ringwave_cross_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
  target_link_options(${name} PRIVATE ${RINGWAVE_CROSS_TEST_LINK_OPTIONS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${RINGWAVE_CROSS_TIER};${ARG_LABELS}")
endfunction()

ringwave_cross_test(canvas_test SOURCES tests/canvas_test.cpp
  LIBRARIES ringwave_platform ringwave_test_support)
ringwave_cross_test(beat_clock_test SOURCES tests/beat_clock_test.cpp
  LIBRARIES ringwave_headless)
ringwave_cross_test(form_test SOURCES tests/form_test.cpp
  LIBRARIES ringwave_form1 ringwave_headless GTest::gmock)
foreach(test board_primitives board_setup board_animation)
  ringwave_cross_test(${test}_test SOURCES tests/board/${test}_test.cpp
    LIBRARIES ringwave_board_testing)
endforeach()

# SPDX-License-Identifier: MIT
# The unit tests that need neither Qt nor a display, for every build: the Linux one includes this
# from tests/CMakeLists.txt; the Windows and the browser builds include it through
# cmake/CrossBuiltTests.cmake and run the same tests through Wine or under node.

# The picture oracle: what a board picture shows, read independently of the code that drew it.
add_library(ringwave_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/support/BoardReading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/PictureDifference.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/ScalingRule.cpp)
target_include_directories(ringwave_test_support PUBLIC ${PROJECT_SOURCE_DIR})

# The platform layer: canvas, beat clock and forms, headless.
ringwave_test(canvas_test unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/canvas_test.cpp
  LIBRARIES ringwave_platform ringwave_test_support GTest::gtest_main)
ringwave_test(picture_scale_test unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_scale_test.cpp
  LIBRARIES ringwave_platform GTest::gtest_main)
ringwave_test(scaled_picture_test unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scaled_picture_test.cpp
  LIBRARIES ringwave_platform GTest::gtest_main)
ringwave_test(window_geometry_test unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_geometry_test.cpp
  LIBRARIES ringwave_platform GTest::gtest_main)
ringwave_test(beat_clock_test unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/beat_clock_test.cpp
  LIBRARIES ringwave_headless GTest::gtest_main)
ringwave_test(form_test unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/form_test.cpp
  LIBRARIES ringwave_form1 ringwave_headless GTest::gmock GTest::gtest_main)

# Board and main window unit tests, on the headless backend and its virtual beat clock.
add_library(ringwave_board_testing STATIC ${CMAKE_CURRENT_LIST_DIR}/board/FormRun.cpp)
target_link_libraries(ringwave_board_testing PUBLIC ringwave_headless_form1
                                                    ringwave_test_support)
foreach(test board_primitives board_setup board_animation)
  ringwave_test(${test}_test unit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/board/${test}_test.cpp
    LIBRARIES ringwave_board_testing GTest::gtest_main)
endforeach()

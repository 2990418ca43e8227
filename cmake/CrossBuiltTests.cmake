# SPDX-License-Identifier: MIT
# The unit tests that need no display, the Linux build's own list (tests/UnitTests.cmake), for a
# cross build (Windows, the browser) that runs them through its emulator: GoogleTest built from its
# sources with the cross compiler, and ringwave_test (RingwaveTest.cmake) to register a test binary
# under the tier's label besides its own. Set RINGWAVE_CROSS_TIER to the label before including
# this, and RINGWAVE_CROSS_TEST_LINK_OPTIONS to what the test binaries need beyond the program's
# link.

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

include(${CMAKE_CURRENT_LIST_DIR}/RingwaveTest.cmake)

include(${PROJECT_SOURCE_DIR}/tests/UnitTests.cmake)

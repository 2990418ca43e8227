# SPDX-License-Identifier: MIT
# The Windows build, included from the top-level CMakeLists.txt instead of the Linux one, after its
# backend (cmake/Win32Backend.cmake): ringwave.exe with its resources, the unit tests that need no
# Qt (run through Wine when cross-built) and the ZIP package.

# Everything static: the program and its tests need no DLL beyond those of Windows itself. The
# linker leaves the time stamp of the PE header 0, so that the program is the same bytes from any
# build of one commit.
add_link_options(-static LINKER:--no-insert-timestamp)

# The program icon is the pattern itself. data/ringwave.ico is rendered by the Linux build's capture
# tool (target windows-icon there) and committed, so a build on Windows needs no Qt.
set(RINGWAVE_ICON_FILE ${PROJECT_SOURCE_DIR}/data/ringwave.ico)
# The manifest and the ZIP's read-me show the project's version.
set(RINGWAVE_MANIFEST_FILE ${PROJECT_BINARY_DIR}/ringwave.exe.manifest)
set(RINGWAVE_README_FILE ${PROJECT_BINARY_DIR}/README.txt)
ringwave_fill_template(platform/win32/ringwave.exe.manifest.in ${RINGWAVE_MANIFEST_FILE}
  WITHOUT_LICENCE_LINE)
ringwave_fill_template(platform/win32/README.txt.in ${RINGWAVE_README_FILE} WITHOUT_LICENCE_LINE)
ringwave_fill_template(platform/win32/ringwave.rc.in ${PROJECT_BINARY_DIR}/ringwave.rc)
set_source_files_properties(${PROJECT_BINARY_DIR}/ringwave.rc PROPERTIES
  OBJECT_DEPENDS "${RINGWAVE_ICON_FILE};${RINGWAVE_MANIFEST_FILE}")
enable_language(RC)

add_executable(ringwave WIN32 app/main_windows.cpp ${PROJECT_BINARY_DIR}/ringwave.rc)
target_link_libraries(ringwave PRIVATE ringwave_form1 ringwave_win32)
# A release needs no symbols in the program itself.
target_link_options(ringwave PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)

# The manifest alone, for the backend's tests.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/manifest.rc
  CONTENT "1 24 \"${RINGWAVE_MANIFEST_FILE}\"\n")
set_source_files_properties(${PROJECT_BINARY_DIR}/manifest.rc PROPERTIES
  OBJECT_DEPENDS ${RINGWAVE_MANIFEST_FILE})

# The floor that scripts/measure-performance --platform windows measures ringwave.exe against, on
# the backend's own picture, timer and geometry line.
if(RINGWAVE_BUILD_BENCHMARKS)
  add_executable(ringwave_floor WIN32 bench/windows_floor_main.cpp)
  target_link_libraries(ringwave_floor PRIVATE ringwave_win32)
  # The script runs on the host, so it reads Form1's layout from a host build of this same source,
  # built on demand in host/ (target ringwave-host-layout): host/bench/ringwave-layout.
  if(CMAKE_CROSSCOMPILING)
    include(ExternalProject)
    ExternalProject_Add(ringwave-host-layout
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      BINARY_DIR ${PROJECT_BINARY_DIR}/host
      CMAKE_ARGS -DRINGWAVE_LAYOUT_TOOL_ONLY=ON -DCMAKE_BUILD_TYPE=Release
      BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target ringwave-layout
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON
      EXCLUDE_FROM_ALL ON)
  endif()
endif()

if(RINGWAVE_BUILD_TESTS)
  # The unit tests that need no display, the Linux build's own list.
  set(RINGWAVE_CROSS_TIER windows)
  include(${CMAKE_CURRENT_LIST_DIR}/CrossBuiltTests.cmake)

  # The backend itself, in process: its window, clock and error report need a display, which the
  # Linux build's Wine run gives them. They run with the program's manifest, so that they get the
  # same controls and the same DPI awareness.
  ringwave_test(win32_backend_test windows
    SOURCES tests/windows/win32_backend_test.cpp ${PROJECT_BINARY_DIR}/manifest.rc
    LIBRARIES ringwave_form1 ringwave_win32 ringwave_headless ringwave_test_support
              GTest::gtest_main)
  # It reads the window as an accessibility client does, through Active Accessibility.
  target_link_libraries(win32_backend_test PRIVATE oleacc ole32 oleaut32)
  # The same at more than 96 DPI; at 96 it skips.
  ringwave_test(win32_high_dpi_test windows
    SOURCES tests/windows/win32_high_dpi_test.cpp ${PROJECT_BINARY_DIR}/manifest.rc
    LIBRARIES ringwave_form1 ringwave_win32 ringwave_test_support GTest::gtest_main)

  # ringwave.exe may import only DLLs that every Windows has, and no call newer than Windows 7; it
  # carries its icon, version and manifest.
  ringwave_script_test(windows_exe_imports_and_resources windows
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:ringwave>
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckWindowsProgram.cmake)

  ringwave_script_test(windows_zip_contents windows
    COMMAND ${CMAKE_COMMAND} -DCPACK=${CMAKE_CPACK_COMMAND} -DBUILD=${PROJECT_BINARY_DIR}
            -DSOURCE=${PROJECT_SOURCE_DIR} -DNAME=ringwave-${PROJECT_VERSION}-windows-x86_64
            "-DFILES=README.txt;ringwave.exe" -P ${PROJECT_SOURCE_DIR}/cmake/CheckZip.cmake)
endif()

# The ZIP for Windows users: ringwave.exe, the licence and a short read-me.
install(TARGETS ringwave RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt OPTIONAL)
install(FILES ${RINGWAVE_README_FILE} DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ringwave)
set(CPACK_PACKAGE_FILE_NAME ringwave-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(${CMAKE_CURRENT_LIST_DIR}/ZipPackage.cmake)

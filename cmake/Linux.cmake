# SPDX-License-Identifier: MIT
# The Linux program over the Qt backend (cmake/QtBackend.cmake): its version and words, its
# desktop entry and metainfo, the program, its tests, the capture tool, the cross-built tiers, the
# benchmarks and the packages.
# The project's version, as project() states it, for the program and the capture tool alike; and
# the program's description, for its --help.
ringwave_fill_template(app/Version.h.in ${PROJECT_BINARY_DIR}/include/app/Version.h)
ringwave_fill_template(app/About.h.in ${PROJECT_BINARY_DIR}/include/app/About.h)

# The desktop entry and the metainfo, in the words of cmake/About.cmake.
set(RINGWAVE_DESKTOP_ENTRY ${PROJECT_BINARY_DIR}/data/ringwave.desktop)
set(RINGWAVE_METAINFO ${PROJECT_BINARY_DIR}/data/io.github.ringwave.ringwave.metainfo.xml)
ringwave_fill_template(data/ringwave.desktop.in ${RINGWAVE_DESKTOP_ENTRY})
# The template's licence line is the template's own: the metadata it makes is CC0-1.0, as it says.
ringwave_fill_template(data/io.github.ringwave.ringwave.metainfo.xml.in ${RINGWAVE_METAINFO}
  WITHOUT_LICENCE_LINE)
add_library(ringwave_version INTERFACE)
target_include_directories(ringwave_version INTERFACE ${PROJECT_BINARY_DIR}/include)

# The program's own command line, read before any display is opened.
add_library(ringwave_command_line STATIC app/CommandLine.cpp)
target_include_directories(ringwave_command_line PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(ringwave_command_line PRIVATE ringwave_version)

# Checked writes to standard output, for the program's --help and --version and the capture tool.
add_library(ringwave_standard_output STATIC app/StandardOutput.cpp)
target_include_directories(ringwave_standard_output PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

add_executable(ringwave app/main.cpp)
target_link_libraries(ringwave PRIVATE ringwave_command_line ringwave_standard_output ringwave_form1
                                       ringwave_qt)

if(RINGWAVE_BUILD_TESTS)
  include(${CMAKE_CURRENT_LIST_DIR}/RingwaveTest.cmake)
  add_subdirectory(tests)
endif()

# The capture tool, and what the build makes with it: the program icon, rendered from the pattern
# and embedded in the program, and the README pictures (target docs-images).
add_subdirectory(tools/capture)
target_link_libraries(ringwave PRIVATE ringwave_icon)

# The Windows tier: ringwave.exe cross-built and tested under Wine (tests labelled windows); the
# web tier: the site built with Emscripten and its unit tests under node (tests labelled web); the
# reproducible tier: the release made twice and compared (tests labelled reproducible).
if(RINGWAVE_BUILD_TESTS)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsTier.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/WebTier.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/ReproducibleTier.cmake)
endif()

# The baseline programs that scripts/measure-performance runs ringwave against, and the benchmark,
# which prints figures and is no test (build-ci/bench/ringwave-bench).
add_subdirectory(bench)

include(${CMAKE_CURRENT_LIST_DIR}/Installation.cmake)

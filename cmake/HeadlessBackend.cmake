# SPDX-License-Identifier: MIT
# The headless backend (a pixel surface and a virtual beat clock, no display), included from the
# top-level CMakeLists.txt in every build beside the backend of the build's platform: the tools and
# the tests run the program's own window on it.
add_library(ringwave_headless STATIC platform/headless/HeadlessBackend.cpp)
target_link_libraries(ringwave_headless PUBLIC ringwave_platform)

# SPDX-License-Identifier: MIT
# The browser backend, over Emscripten's HTML5 interface, included from the top-level
# CMakeLists.txt when the compiler is Emscripten's. The site over it is cmake/Web.cmake.
add_library(ringwave_web STATIC
  platform/web/WebBackend.cpp platform/web/WebClockSource.cpp platform/web/DeviceImage.cpp
  platform/web/PutAreas.cpp platform/web/FormMarkup.cpp)
target_link_libraries(ringwave_web PUBLIC ringwave_platform)
# The backend's calls into the page, in JavaScript of their own.
set(page_calls ${PROJECT_SOURCE_DIR}/platform/web/PageCalls.js)
target_link_options(ringwave_web INTERFACE "SHELL:--js-library ${page_calls}")
set_property(TARGET ringwave_web APPEND PROPERTY INTERFACE_LINK_DEPENDS ${page_calls})

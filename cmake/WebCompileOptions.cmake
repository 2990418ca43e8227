# SPDX-License-Identifier: MIT
# What the browser build compiles every target with, the shared libraries of the top-level
# CMakeLists.txt included; included from there before they are defined.

# The platform catches what escapes a handler, reports it and goes on: C++ exceptions must be
# caught, which in this Emscripten means its JavaScript-based exception handling, in every object
# an exception may cross. RINGWAVE_WEB_EXCEPTIONS=OFF builds without, to weigh what it costs: a
# handler's exception then stops the module.
option(RINGWAVE_WEB_EXCEPTIONS "Catch C++ exceptions in the browser build" ON)
if(RINGWAVE_WEB_EXCEPTIONS)
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
endif()
# One thread: GoogleTest's own locks would need the module built for threads.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
# The site's weight counts more than the last few per cent of speed: optimise a release for size
# at every step, wasm-opt's at the link included. Canvas.cpp keeps its own -O3 for its fills.
add_compile_options($<$<CONFIG:MinSizeRel>:-Oz>)
add_link_options($<$<CONFIG:MinSizeRel>:-Oz>)

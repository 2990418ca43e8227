# SPDX-License-Identifier: MIT
# The toolchain of the web build (the web preset, the web tier): Emscripten's own, wherever the
# installed Emscripten keeps it, as its em-config says.
execute_process(COMMAND em-config EMSCRIPTEN_ROOT
                OUTPUT_VARIABLE RINGWAVE_EMSCRIPTEN_ROOT OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE failed)
set(emscripten_toolchain ${RINGWAVE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
if(failed OR NOT EXISTS ${emscripten_toolchain})
  message(FATAL_ERROR "Emscripten's CMake toolchain was not found: em-config EMSCRIPTEN_ROOT says "
                      "'${RINGWAVE_EMSCRIPTEN_ROOT}' (scripts/setup.sh installs emscripten)")
endif()
include(${emscripten_toolchain})

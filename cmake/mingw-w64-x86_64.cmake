# SPDX-License-Identifier: MIT
# Cross-building for 64-bit Windows with MinGW-w64 on Linux:
#   cmake --preset windows   (or -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
# The -posix compilers: the win32 thread model has no std::mutex, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RINGWAVE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RINGWAVE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RINGWAVE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${RINGWAVE_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${RINGWAVE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and build steps that run a Windows program run it through Wine, when it is there.
find_program(RINGWAVE_WINE NAMES wine)
if(RINGWAVE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${RINGWAVE_WINE})
endif()

# CMake guesses the binutils from the compiler's name, which the -posix suffix defeats.
set(CMAKE_AR ${RINGWAVE_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${RINGWAVE_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_STRIP ${RINGWAVE_MINGW_TRIPLET}-strip CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${RINGWAVE_MINGW_TRIPLET}-objdump CACHE FILEPATH "")

# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and checks that everything lands where the desktop
# looks for it. Run as: cmake -DBUILD_DIR=... -DPREFIX=... -DWITH_CAPTURE=0|1 -P this file.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

set(expected
  bin/ringwave
  share/applications/ringwave.desktop
  share/metainfo/io.github.ringwave.ringwave.metainfo.xml
  share/man/man1/ringwave.1.gz
  share/doc/ringwave/copyright
  share/doc/ringwave/changelog.gz)
if(WITH_CAPTURE)
  list(APPEND expected bin/ringwave-capture share/man/man1/ringwave-capture.1.gz)
endif()
# Every icon size the build rendered.
file(GLOB icons RELATIVE "${BUILD_DIR}/icons" "${BUILD_DIR}/icons/hicolor/*/apps/ringwave.png")
foreach(icon IN LISTS icons)
  list(APPEND expected "share/icons/${icon}")
endforeach()

foreach(path IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
foreach(program ringwave ringwave-capture)
  if(EXISTS "${PREFIX}/bin/${program}" AND NOT IS_DIRECTORY "${PREFIX}/bin/${program}")
    execute_process(COMMAND test -x "${PREFIX}/bin/${program}" RESULT_VARIABLE executable)
    if(NOT executable EQUAL 0)
      message(FATAL_ERROR "bin/${program} is not executable")
    endif()
  endif()
endforeach()
list(LENGTH expected count)
message(STATUS "${count} files installed where expected")

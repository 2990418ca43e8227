# SPDX-License-Identifier: MIT
# Builds the Debian packages from the build tree into a directory of its own, checks what each
# holds and depends on, and checks them with lintian, which must report nothing at all: no error,
# warning, info or pedantic tag.
# Run as: cmake -DPACKAGED_BUILD=0|1 -DCPACK_CONFIG=.../CPackConfig.cmake -DOUTPUT_DIR=...
#   -DLINTIAN=... -DVERSION=... -P this file
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Findings.cmake)

if(NOT PACKAGED_BUILD)
  message(STATUS "skipped: the packages are made from a hardened release build, not this one")
  return()
endif()

file(REMOVE_RECURSE "${OUTPUT_DIR}")
execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" --config "${CPACK_CONFIG}" -B "${OUTPUT_DIR}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${output}")
endif()
file(GLOB packages RELATIVE "${OUTPUT_DIR}" "${OUTPUT_DIR}/*.deb")
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture
  OUTPUT_STRIP_TRAILING_WHITESPACE)
set(expected ringwave-capture_${VERSION}_${architecture}.deb ringwave_${VERSION}_${architecture}.deb)
list(SORT packages)
if(NOT packages STREQUAL expected)
  message(FATAL_ERROR "expected the packages ${expected} in ${OUTPUT_DIR}, found ${packages}:\n"
                      "${output}")
endif()

# package|files it must hold|files it must not hold|a pattern its Depends must match|one it must not
set(checks
  "ringwave|./usr/bin/ringwave ./usr/share/applications/ringwave.desktop ./usr/share/metainfo/io.github.ringwave.ringwave.metainfo.xml ./usr/share/icons/hicolor/256x256/apps/ringwave.png ./usr/share/man/man1/ringwave.1.gz ./usr/share/doc/ringwave/copyright ./usr/share/doc/ringwave/changelog.gz|./usr/bin/ringwave-capture ./usr/share/man/man1/ringwave-capture.1.gz|libqt6widgets6|libav|libgif|ringwave-capture"
  "ringwave-capture|./usr/bin/ringwave-capture ./usr/share/man/man1/ringwave-capture.1.gz ./usr/share/doc/ringwave-capture/copyright ./usr/share/doc/ringwave-capture/changelog.gz|./usr/bin/ringwave ./usr/share/applications/ringwave.desktop|libgif7|libqt6widgets6|ringwave[ ,]")
foreach(check IN LISTS checks)
  string(REPLACE "|" ";" check "${check}")
  list(POP_FRONT check package holds lacks depends)
  set(deb "${OUTPUT_DIR}/${package}_${VERSION}_${architecture}.deb")
  execute_process(COMMAND dpkg-deb --contents "${deb}" OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-deb cannot list ${deb}")
  endif()
  string(REGEX MATCHALL "\\./[^ \n]*\n" files "${listing}")
  string(REPLACE "\n" "" files "${files}")
  separate_arguments(holds)
  separate_arguments(lacks)
  foreach(file IN LISTS holds)
    if(NOT file IN_LIST files)
      message(FATAL_ERROR "${package} does not hold ${file}:\n${listing}")
    endif()
  endforeach()
  foreach(file IN LISTS lacks)
    if(file IN_LIST files)
      message(FATAL_ERROR "${package} holds ${file}, which belongs to the other package")
    endif()
  endforeach()
  execute_process(COMMAND dpkg-deb --field "${deb}" Depends OUTPUT_VARIABLE dependencies
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT dependencies MATCHES "${depends}")
    message(FATAL_ERROR "${package} does not depend on ${depends}: Depends: ${dependencies}")
  endif()
  foreach(pattern IN LISTS check)
    if("${dependencies} " MATCHES "(^|, )${pattern}")
      message(FATAL_ERROR "${package} needs no ${pattern}: Depends: ${dependencies}")
    endif()
  endforeach()
  message(STATUS "${package}: Depends: ${dependencies}")
endforeach()

# lintian prints its tags as "X: package: tag ..."; X is E, W, I, P, X (experimental) or O.
list(TRANSFORM packages PREPEND "${OUTPUT_DIR}/")
expect_no_findings("(^|\n)[EWIPXO]: " "${LINTIAN}" --display-info --pedantic --display-experimental
  ${packages})

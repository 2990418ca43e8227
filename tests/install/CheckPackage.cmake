# SPDX-License-Identifier: MIT
# Builds the Debian package from the build tree into a directory of its own and checks it with
# lintian, which must report nothing at all: no error, warning, info or pedantic tag.
# Run as: cmake -DPACKAGED_BUILD=0|1 -DCPACK_CONFIG=.../CPackConfig.cmake -DOUTPUT_DIR=...
#   -DLINTIAN=... -P this file
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Findings.cmake)

if(NOT PACKAGED_BUILD)
  message(STATUS "skipped: the package is made from a hardened release build, not this one")
  return()
endif()

file(REMOVE_RECURSE "${OUTPUT_DIR}")
execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" --config "${CPACK_CONFIG}" -B "${OUTPUT_DIR}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${output}")
endif()
file(GLOB packages "${OUTPUT_DIR}/*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package in ${OUTPUT_DIR}, found ${count}:\n${output}")
endif()

# lintian prints its tags as "X: package: tag ..."; X is E, W, I, P, X (experimental) or O.
expect_no_findings("(^|\n)[EWIPXO]: " "${LINTIAN}" --display-info --pedantic --display-experimental
  ${packages})

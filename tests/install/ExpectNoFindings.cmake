# SPDX-License-Identifier: MIT
# Fails when a checker fails or reports any finding that matches FINDINGS.
# Run as: cmake -DFINDINGS=<regex> -P this file -- checker [arguments...]
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Findings.cmake)
set(command)
set(collecting OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(index RANGE ${last})
  if(collecting)
    list(APPEND command "${CMAKE_ARGV${index}}")
  elseif("${CMAKE_ARGV${index}}" STREQUAL "--")
    set(collecting ON)
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "no checker given after --")
endif()
expect_no_findings("${FINDINGS}" ${command})

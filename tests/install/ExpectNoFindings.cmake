# SPDX-License-Identifier: MIT
# Runs a checker and fails when it fails or reports any finding, even one it does not count as an
# error (appstreamcli exits 0 with pedantic hints; lintian exits 0 with warnings).
# Run as: cmake -DFINDINGS=<regex> -P this file -- checker [arguments...]
cmake_minimum_required(VERSION 3.25)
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

execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REPLACE ";" " " shown "${command}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${shown} failed (${result}):\n${output}")
endif()
if(output MATCHES "${FINDINGS}")
  message(FATAL_ERROR "${shown} reports findings:\n${output}")
endif()
message(STATUS "${shown}: no findings\n${output}")

# SPDX-License-Identifier: MIT
# A program's --help and --version check their write to standard output: to a full device or a
# closed descriptor, each ends with exit code 1 and one line on standard error that says why.
# Run as: cmake -DPROGRAM=... -DNAME=... -P this file
cmake_minimum_required(VERSION 3.25)
foreach(case "--help >/dev/full|No space left on device" "--version >/dev/full|No space left on device"
             "--help >&-|Bad file descriptor")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 command)
  list(GET parts 1 reason)
  execute_process(COMMAND sh -c "\"$0\" ${command}" "${PROGRAM}"
    RESULT_VARIABLE result ERROR_VARIABLE error)
  set(expected "${NAME}: cannot write standard output: ${reason}\n")
  if(NOT result EQUAL 1 OR NOT error STREQUAL expected)
    message(FATAL_ERROR "${NAME} ${command}: exit ${result}, said \"${error}\", not \"${expected}\"")
  endif()
endforeach()
message(STATUS "${NAME}: a failed write to standard output is an error")

# SPDX-License-Identifier: MIT
# The program refuses a QT_SCALE_FACTOR it cannot draw at before it makes anything: each bad value
# ends it with exit code 1 and one line that names the variable and the value, within seconds and
# with its address space bounded (a program that made its picture at 100 would need gigabytes, and
# one that took 0 would run on without a window until the timeout).
# Run as: cmake -DPROGRAM=... [-DADDRESS_SANITIZER=ON] -P this file
cmake_minimum_required(VERSION 3.25)
# The bound on the address space: enough for Qt's libraries, far too little for a picture at 30.
# A build with AddressSanitizer, which reserves its shadow memory beyond any such bound, runs with
# the time limit alone.
set(bounded prlimit --as=2000000000)
if(ADDRESS_SANITIZER)
  set(bounded)
  message(STATUS "AddressSanitizer build: the address space is bounded only in builds without it")
endif()
foreach(value 0 -1 nan inf -inf 100 30 8.5 1e9 abc 2x)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_SCALE_FACTOR=${value} QT_QPA_PLATFORM=offscreen
            ${bounded} "${PROGRAM}"
    TIMEOUT 20 RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
  set(expected "ringwave: QT_SCALE_FACTOR=${value} is no scale the window can be drawn at: it takes a number above 0 and up to 8\n")
  if(NOT result STREQUAL "1" OR NOT error STREQUAL expected)
    message(FATAL_ERROR "QT_SCALE_FACTOR=${value}: exit ${result}, said \"${error}\", not \"${expected}\"")
  endif()
endforeach()
message(STATUS "every scale factor the program cannot draw at is refused")

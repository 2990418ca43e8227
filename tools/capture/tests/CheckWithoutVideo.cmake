# SPDX-License-Identifier: MIT
# The capture tool as built without FFmpeg's libraries: its help says it writes no video, --video
# is a one-line error with exit code 2 that leaves no file (not even the PNG asked for beside it),
# and everything else still works.
# Run as: cmake -DTOOL=... -DSCRATCH=... -P this file
cmake_minimum_required(VERSION 3.25)
set(no_video "built without FFmpeg's libraries and writes no video")
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")

execute_process(COMMAND "${TOOL}" --help RESULT_VARIABLE result OUTPUT_VARIABLE help)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TOOL} --help failed (${result})")
endif()
string(REGEX REPLACE "[ \n]+" " " help "${help}")
if(NOT help MATCHES "${no_video}")
  message(FATAL_ERROR "--help does not say \"${no_video}\":\n${help}")
endif()

foreach(video run.mp4 run.mkv)
  execute_process(COMMAND "${TOOL}" --png board.png --video ${video}
    WORKING_DIRECTORY "${SCRATCH}" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE error)
  file(GLOB left RELATIVE "${SCRATCH}" "${SCRATCH}/*")
  string(REGEX MATCHALL "\n" lines "${error}")
  list(LENGTH lines line_count)
  if(NOT result EQUAL 2 OR NOT error MATCHES "^ringwave-capture: --video: this ringwave-capture was ${no_video}"
     OR NOT line_count EQUAL 1 OR NOT out STREQUAL "" OR left)
    message(FATAL_ERROR "--video ${video}: exit ${result}, left \"${left}\", said:\n${error}${out}")
  endif()
endforeach()

execute_process(COMMAND "${TOOL}" --beats 8 --png board.png --gif run.gif
  WORKING_DIRECTORY "${SCRATCH}" RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0 OR NOT EXISTS "${SCRATCH}/board.png" OR NOT EXISTS "${SCRATCH}/run.gif")
  message(FATAL_ERROR "without --video the tool failed (${result}): ${error}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
message(STATUS "${TOOL}: no video, and says so")

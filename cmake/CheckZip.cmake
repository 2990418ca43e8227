# SPDX-License-Identifier: MIT
# Makes a build's ZIP with CPack in a scratch directory and fails unless it holds exactly FILES
# and, where the source tree has one, the licence, all in one top-level folder.
#   cmake -DCPACK=cpack -DBUILD=build-windows -DSOURCE=. -DNAME=ringwave-1.0.0-windows-x86_64
#         "-DFILES=README.txt;ringwave.exe" -P CheckZip.cmake
cmake_minimum_required(VERSION 3.25)
set(scratch ${BUILD}/zip-check)
file(REMOVE_RECURSE ${scratch})
execute_process(COMMAND ${CPACK} -G ZIP -B ${scratch} WORKING_DIRECTORY ${BUILD}
                RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
  message(FATAL_ERROR "cpack failed: ${output}")
endif()
set(zip ${scratch}/${NAME}.zip)
if(NOT EXISTS ${zip})
  message(FATAL_ERROR "cpack made no ${NAME}.zip: ${output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${zip} OUTPUT_VARIABLE listing
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot list ${zip}")
endif()
string(REPLACE "\n" ";" entries "${listing}")
list(FILTER entries EXCLUDE REGEX "/$|^$")
list(TRANSFORM FILES PREPEND ${NAME}/ OUTPUT_VARIABLE expected)
if(EXISTS ${SOURCE}/LICENSE)
  list(APPEND expected ${NAME}/LICENSE.txt)
endif()
list(SORT entries)
list(SORT expected)
if(NOT entries STREQUAL expected)
  message(FATAL_ERROR "${NAME}.zip holds ${entries}, not ${expected}")
endif()
file(SIZE ${zip} size)
message(STATUS "${NAME}.zip: ${entries}, ${size} bytes")
file(REMOVE_RECURSE ${scratch})

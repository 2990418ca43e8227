# SPDX-License-Identifier: MIT
# Run by CPack in the staging directory before it packs: takes the .comment and .note sections,
# which hold only the versions of the compilers, out of the programs, as dh_strip does.
find_program(strip_program NAMES strip REQUIRED)
# Each package is staged in a directory of its own component.
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}/*/usr/bin/*")
if(NOT programs)
  message(FATAL_ERROR "no programs in ${CPACK_TEMPORARY_DIRECTORY}/*/usr/bin")
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND ${strip_program} --remove-section=.comment --remove-section=.note
    ${program} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "strip failed on ${program}")
  endif()
endforeach()

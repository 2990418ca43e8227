# SPDX-License-Identifier: MIT
# Fails when the manual page leaves out an option or an environment variable that the program's
# --help names, so that the two cannot drift apart.
# Run as: cmake -DPROGRAM=... -DPAGE=... -P this file
execute_process(COMMAND "${PROGRAM}" --help RESULT_VARIABLE result OUTPUT_VARIABLE help)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${result})")
endif()
file(READ "${PAGE}" page)

# The options are the lines of the help that start with a dash, after two spaces.
string(REGEX MATCHALL "\n  -[^\n]*" option_lines "${help}")
set(names)
foreach(line IN LISTS option_lines)
  string(REGEX MATCHALL "--?[a-z][a-z-]*" options "${line}")
  list(APPEND names ${options})
endforeach()
string(REGEX MATCHALL "QT_[A-Z_]+" variables "${help}")
list(APPEND names ${variables})
list(REMOVE_DUPLICATES names)
if(NOT names)
  message(FATAL_ERROR "no options found in the help of ${PROGRAM}:\n${help}")
endif()

foreach(name IN LISTS names)
  # The page writes a dash as \-.
  string(REPLACE "-" "\\-" written "${name}")
  string(FIND "${page}" "${written}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} does not mention ${name}, which --help names")
  endif()
endforeach()
message(STATUS "${PAGE} mentions all of: ${names}")

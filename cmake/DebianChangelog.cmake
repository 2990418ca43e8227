# SPDX-License-Identifier: MIT
# Writes the Debian changelog of the package from CHANGELOG.md: each "## version (YYYY-MM-DD)"
# heading becomes an entry, each "- item" (with its indented continuation lines) a "* item".
# The newest release must be the project's version: a release without its entry fails the build.
# Run as: cmake -DINPUT=CHANGELOG.md -DOUTPUT=changelog -DPACKAGE=... -DVERSION=...
#   -DMAINTAINER=... -P this file
file(STRINGS "${INPUT}" lines)
set(text "")
set(open_entry "")
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([^ ]+) \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
    set(version "${CMAKE_MATCH_1}")
    set(day "${CMAKE_MATCH_2}")
    if(NOT open_entry AND NOT version STREQUAL VERSION)
      message(FATAL_ERROR "${INPUT}: the newest release is ${version}, the project is ${VERSION}")
    endif()
    string(APPEND text "${open_entry}")
    execute_process(COMMAND env LC_ALL=C TZ=UTC date -R -d "${day}"
      OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${INPUT}: not a date: ${day}")
    endif()
    string(APPEND text "${PACKAGE} (${version}) unstable; urgency=medium\n\n")
    set(open_entry "\n -- ${MAINTAINER}  ${date}\n\n")
  elseif(open_entry AND line MATCHES "^- (.*)$")
    string(APPEND text "  * ${CMAKE_MATCH_1}\n")
  elseif(open_entry AND line MATCHES "^  +(.*)$")
    string(APPEND text "    ${CMAKE_MATCH_1}\n")
  elseif(open_entry AND NOT line STREQUAL "")
    message(FATAL_ERROR "${INPUT}: a release holds only \"- \" items: ${line}")
  endif()
endforeach()
if(NOT open_entry)
  message(FATAL_ERROR "${INPUT} has no \"## version (date)\" heading")
endif()
string(APPEND text "${open_entry}")
# The entries end with one newline, as dpkg-parsechangelog expects.
string(REGEX REPLACE "\n+$" "\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")

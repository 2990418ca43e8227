# SPDX-License-Identifier: MIT
# What ringwave is, written once: the summary (one line, no article, as Debian wants it) and the
# description (paragraphs). The build fills them into each place that says it: the Debian package,
# the AppStream metainfo, the desktop entry, the manual page's name line, --help and the Windows
# program's file description.
set(RINGWAVE_SUMMARY "black-and-white board whose squares slide ring by ring outward")
set(RINGWAVE_DESCRIPTION
  "Press Button1 and a board of nine by nine cells appears, black and white, with a half-size \
square of the opposite shade in every cell."
  "From then on the squares slide inside their cells, ring by ring outward from the centre, \
turning right, down, left and up without end, at 64 beats a second. A further press paints the \
board afresh and starts the pattern over.")

# The summary as a sentence's start: the metainfo, the desktop entry and Windows show it so.
string(SUBSTRING "${RINGWAVE_SUMMARY}" 0 1 first)
string(SUBSTRING "${RINGWAVE_SUMMARY}" 1 -1 rest)
string(TOUPPER "${first}" first)
set(RINGWAVE_SUMMARY_SENTENCE "${first}${rest}")

# ringwave_wrap(<variable> <text> <width> <separator>): the text's words in lines of at most width
# characters, joined by the separator.
function(ringwave_wrap variable text width separator)
  string(REPLACE " " ";" words "${text}")
  set(lines "")
  set(line "")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(line STREQUAL "")
      set(line "${word}")
    elseif(length GREATER width)
      list(APPEND lines "${line}")
      set(line "${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  list(APPEND lines "${line}")
  list(JOIN lines "${separator}" wrapped)
  set(${variable} "${wrapped}" PARENT_SCOPE)
endfunction()

# The metainfo's paragraphs.
set(RINGWAVE_METAINFO_DESCRIPTION "")
foreach(paragraph IN LISTS RINGWAVE_DESCRIPTION)
  ringwave_wrap(lines "${paragraph}" 92 "\n      ")
  string(APPEND RINGWAVE_METAINFO_DESCRIPTION "    <p>\n      ${lines}\n    </p>\n")
endforeach()
string(STRIP "${RINGWAVE_METAINFO_DESCRIPTION}" RINGWAVE_METAINFO_DESCRIPTION)
# One paragraph for Debian's long description, its lines well under 80 columns, and for --help, as
# the lines of a C string.
list(JOIN RINGWAVE_DESCRIPTION " " description)
ringwave_wrap(RINGWAVE_DEBIAN_DESCRIPTION "${description}" 72 "\n")
ringwave_wrap(lines "${description}" 79 "\\n\"\n    \"")
set(RINGWAVE_HELP_DESCRIPTION "\"${lines}\\n\"")

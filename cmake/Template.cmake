# SPDX-License-Identifier: MIT
# The one way the build fills a template (a file named *.in): each @NAME@ is replaced by the value of
# the variable NAME where the call is made, and nothing else of the text changes. The configure
# writes the program's headers, resources, desktop entry, metainfo, manual page and read-mes with
# it, the site's page writer its page, and the release check reads the templates with it.
#
# ringwave_fill_template(<template> <output> [WITHOUT_LICENCE_LINE])
#   Writes the filled template to <output>, touching it only when its text changes, and configures
#   again when the template changes. WITHOUT_LICENCE_LINE leaves out the template's own SPDX line,
#   for a text that is not under the template's licence: a user's read-me, the manifest, the
#   metainfo (CC0-1.0).
#
# ringwave_template_text(<template> <variable> [WITHOUT_LICENCE_LINE] [VERSION <version>])
#   Sets <variable> to the filled template. VERSION fills @PROJECT_VERSION@ and its parts
#   (@PROJECT_VERSION_MAJOR@, _MINOR@ and _PATCH@) with that version instead of the project's.

# The template's text, without its licence line when asked.
function(ringwave_template_source template without_licence_line variable)
  file(READ ${template} text)
  if(without_licence_line)
    string(REGEX REPLACE "[^\n]*SPDX-License-Identifier:[^\n]*\n" "" text "${text}")
  endif()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

function(ringwave_fill_template template output)
  cmake_parse_arguments(ARG "WITHOUT_LICENCE_LINE" "" "" ${ARGN})
  ringwave_template_source(${template} "${ARG_WITHOUT_LICENCE_LINE}" text)
  file(CONFIGURE OUTPUT ${output} CONTENT "${text}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template})
endfunction()

function(ringwave_template_text template variable)
  cmake_parse_arguments(ARG "WITHOUT_LICENCE_LINE" "VERSION" "" ${ARGN})
  if(DEFINED ARG_VERSION)
    if(NOT ARG_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
      message(FATAL_ERROR "${ARG_VERSION} is no version of three numbers")
    endif()
    set(PROJECT_VERSION ${ARG_VERSION})
    set(PROJECT_VERSION_MAJOR ${CMAKE_MATCH_1})
    set(PROJECT_VERSION_MINOR ${CMAKE_MATCH_2})
    set(PROJECT_VERSION_PATCH ${CMAKE_MATCH_3})
  endif()
  ringwave_template_source(${template} "${ARG_WITHOUT_LICENCE_LINE}" text)
  string(CONFIGURE "${text}" text @ONLY)
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

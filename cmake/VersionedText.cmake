# SPDX-License-Identifier: MIT
# ringwave_versioned_text(<template> <version> <variable>): the template's text with @PROJECT_VERSION@
# and its parts (@PROJECT_VERSION_MAJOR@, _MINOR@, _PATCH@) replaced by <version>, less the
# template's own licence line. The Windows build writes its manifest and read-me with it; the
# release check reads them with it.
function(ringwave_versioned_text template version variable)
  if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "${version} is no version of three numbers")
  endif()
  set(PROJECT_VERSION ${version})
  set(PROJECT_VERSION_MAJOR ${CMAKE_MATCH_1})
  set(PROJECT_VERSION_MINOR ${CMAKE_MATCH_2})
  set(PROJECT_VERSION_PATCH ${CMAKE_MATCH_3})
  file(READ ${template} text)
  string(REGEX REPLACE "[^\n]*SPDX-License-Identifier: MIT[^\n]*\n" "" text "${text}")
  string(CONFIGURE "${text}" text @ONLY)
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

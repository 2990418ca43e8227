# SPDX-License-Identifier: MIT
# The release notes agree with the project: the newest release in CHANGELOG.md and in the AppStream
# metainfo is the project's version, on the same day; the Windows manifest and the Windows and web
# read-mes show it, filled in from their templates, which write no version by hand.
# Run as: cmake -DVERSION=... -DCHANGELOG=... -DMETAINFO=... -DSOURCE_DIR=<the project's root>
#   -P this file
file(READ "${CHANGELOG}" changelog)
if(NOT changelog MATCHES "\n## ([^ \n]+) \\(([0-9-]+)\\)")
  message(FATAL_ERROR "${CHANGELOG} has no \"## version (date)\" heading")
endif()
set(changelog_version "${CMAKE_MATCH_1}")
set(changelog_date "${CMAKE_MATCH_2}")

file(READ "${METAINFO}" metainfo)
if(NOT metainfo MATCHES "<release version=\"([^\"]+)\" date=\"([^\"]+)\"")
  message(FATAL_ERROR "${METAINFO} has no <release version=... date=...>")
endif()
set(metainfo_version "${CMAKE_MATCH_1}")
set(metainfo_date "${CMAKE_MATCH_2}")

foreach(source IN ITEMS changelog metainfo)
  if(NOT "${${source}_version}" STREQUAL VERSION)
    message(FATAL_ERROR "the newest release in the ${source} is ${${source}_version}, "
                        "the project is ${VERSION}")
  endif()
endforeach()
if(NOT changelog_date STREQUAL metainfo_date)
  message(FATAL_ERROR "${VERSION} was released on ${changelog_date} says the changelog, "
                      "on ${metainfo_date} says the metainfo")
endif()
# Filled in with the project's version, and with another one, each template shows that version: so
# it is the template's placeholder that shows it, not a version written by hand.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Template.cmake)
foreach(version IN ITEMS ${VERSION} 98.76.54)
  # template|what its text shows
  set(versioned
    "platform/win32/ringwave.exe.manifest.in|<assemblyIdentity type=\"win32\" name=\"ringwave\" version=\"${version}.0\""
    "platform/win32/README.txt.in|ringwave ${version} for Windows"
    "platform/web/README.txt.in|ringwave ${version} for the web")
  foreach(entry IN LISTS versioned)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 name)
    list(GET entry 1 shows)
    ringwave_template_text(${SOURCE_DIR}/${name} text WITHOUT_LICENCE_LINE VERSION ${version})
    string(FIND "${text}" "${shows}" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "${SOURCE_DIR}/${name} filled in with ${version} does not show it: "
                          "no \"${shows}\"")
    endif()
  endforeach()
endforeach()
message(STATUS "release ${VERSION} of ${changelog_date} in the changelog and the metainfo, "
               "shown by the Windows manifest and the Windows and web read-mes")

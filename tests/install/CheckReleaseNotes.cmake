# SPDX-License-Identifier: MIT
# The release notes agree with the project: the newest release in CHANGELOG.md and in the AppStream
# metainfo is the project's version, on the same day.
# Run as: cmake -DVERSION=... -DCHANGELOG=... -DMETAINFO=... -P this file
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
message(STATUS "release ${VERSION} of ${changelog_date} in the changelog and the metainfo")

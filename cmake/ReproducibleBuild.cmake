# SPDX-License-Identifier: MIT
# Two builds of one commit make the same bytes, in whatever folder and at whatever time they run.
# Included from the top-level CMakeLists.txt before any target, for every platform.
#
# The time. Whatever carries one (the icon's Qt resources, the capture tool's manual page, every
# entry of the packages and ZIPs) carries RINGWAVE_SOURCE_DATE_EPOCH: SOURCE_DATE_EPOCH where it is
# set, else the time of the last commit. A source archive has no .git: git archive writes the
# commit's time into cmake/SourceDateEpoch.txt (export-subst in .gitattributes), which holds only
# a placeholder in a checkout.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(RINGWAVE_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
  set(epoch_origin "SOURCE_DATE_EPOCH")
else()
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/SourceDateEpoch.txt RINGWAVE_SOURCE_DATE_EPOCH
    REGEX "^[0-9]+$")
  set(epoch_origin "cmake/SourceDateEpoch.txt")
  if(NOT RINGWAVE_SOURCE_DATE_EPOCH)
    find_package(Git QUIET)
    if(GIT_FOUND)
      execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE RINGWAVE_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE git_failed ERROR_QUIET)
      # A commit moves the time on: the next build configures again (the reflog of HEAD grows
      # with every commit, checkout and reset).
      execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE git_directory OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(EXISTS ${git_directory}/logs/HEAD)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${git_directory}/logs/HEAD)
      endif()
      set(epoch_origin "git log -1 in ${PROJECT_SOURCE_DIR}")
    endif()
  endif()
endif()
if(NOT RINGWAVE_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "No time for the build's artefacts: set SOURCE_DATE_EPOCH (seconds since "
    "1970), or build a git checkout or a source archive made by git archive "
    "(got \"${RINGWAVE_SOURCE_DATE_EPOCH}\" from ${epoch_origin})")
endif()
message(STATUS "Artefacts carry the time ${RINGWAVE_SOURCE_DATE_EPOCH} (from ${epoch_origin})")
# Every build step CMake runs itself (Qt's rcc, help2man, the icons) sees it.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
  "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${RINGWAVE_SOURCE_DATE_EPOCH}")
# And CPack, which reads this file when it packs and gives every entry of a package that time.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE}
  CONTENT "set(ENV{SOURCE_DATE_EPOCH} ${RINGWAVE_SOURCE_DATE_EPOCH})\n")

# The paths. No path of the source or build tree goes into a program, its debug information, or
# through them its build ID: both are "." there. The build tree's map comes last, so that it wins
# where the build tree lies inside the source tree.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)

# The modes. What a package holds has the modes of Debian's packages, 755 for a directory or a
# program and 644 for any other file, whatever the builder's umask was when the build made them or
# when CPack staged them (NormalizeModes.cmake, before the packages and ZIPs are packed).
set(RINGWAVE_NORMALIZE_MODES ${CMAKE_CURRENT_LIST_DIR}/NormalizeModes.cmake)

# SPDX-License-Identifier: MIT
# Included instead of CPack by the Windows and web builds, whose package is a ZIP. CPack 3.25 gives
# each entry of a ZIP the time SOURCE_DATE_EPOCH (ReproducibleBuild.cmake) but the owner of the
# staged file, the user who built it, and its time of day in the builder's time zone:
# strip-nondeterminism, as Debian's own packaging runs it, then clears the owner and writes the
# times in UTC, so that anyone's ZIP of one commit is the same bytes. Without it the ZIP is made
# all the same, with the builder's owner.
set(CPACK_PRE_BUILD_SCRIPTS ${RINGWAVE_NORMALIZE_MODES})
find_program(RINGWAVE_STRIP_NONDETERMINISM strip-nondeterminism)
if(RINGWAVE_STRIP_NONDETERMINISM)
  set(CPACK_RINGWAVE_STRIP_NONDETERMINISM ${RINGWAVE_STRIP_NONDETERMINISM})
  set(CPACK_RINGWAVE_SOURCE_DATE_EPOCH ${RINGWAVE_SOURCE_DATE_EPOCH})
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/NormalizeZip.cmake)
else()
  message(STATUS "The ZIP's entries carry the builder's user and group: no strip-nondeterminism")
endif()
include(CPack)

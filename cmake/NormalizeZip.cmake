# SPDX-License-Identifier: MIT
# Run by CPack once it has made a ZIP (CPACK_POST_BUILD_SCRIPTS, set by ZipPackage.cmake): entries
# in name order, owned by nobody, with the build's time in UTC and modes 644 or 755.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND ${CPACK_RINGWAVE_STRIP_NONDETERMINISM} --type zip
    --timestamp ${CPACK_RINGWAVE_SOURCE_DATE_EPOCH} ${package}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "strip-nondeterminism failed on ${package}")
  endif()
endforeach()

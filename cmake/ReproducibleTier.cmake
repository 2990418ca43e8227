# SPDX-License-Identifier: MIT
# The reproducible tier of the Linux build (label reproducible): the release made twice, once
# packed from this build and the Windows and web tiers' builds, once by scripts/release.sh from the
# commit's source archive in another folder, and compared byte for byte. Only a build made as the
# release's is (RelWithDebInfo, hardened, unsanitized) can match it.
set(release_reproducible_skipped)
if(NOT (CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo" AND RINGWAVE_HARDENED AND RINGWAVE_CAPTURE_VIDEO))
  set(release_reproducible_skipped SKIPPED
    "the release is built as RelWithDebInfo, hardened, with the capture tool's video writer, and this build is not")
endif()
ringwave_script_test(release_reproducible reproducible
  COMMAND ${PROJECT_SOURCE_DIR}/tests/reproducible/compare-releases ${PROJECT_SOURCE_DIR}
          ${PROJECT_BINARY_DIR}/reproducible ${PROJECT_BINARY_DIR} ${RINGWAVE_WINDOWS_BUILD}
          ${RINGWAVE_WEB_BUILD}
  ${release_reproducible_skipped})
set_tests_properties(release_reproducible PROPERTIES
  FIXTURES_REQUIRED "windows_program;web_site" TIMEOUT 1800)

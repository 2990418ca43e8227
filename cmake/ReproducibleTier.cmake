# SPDX-License-Identifier: MIT
# The reproducible tier of the Linux build (label reproducible): the release made twice, once
# packed from this build and the Windows and web tiers' builds, once by scripts/release.sh from the
# commit's source archive in another folder, and compared byte for byte. Only a build made as the
# release's is (RelWithDebInfo, hardened, unsanitized) can match it.
if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo" AND RINGWAVE_HARDENED AND RINGWAVE_CAPTURE_VIDEO)
  add_test(NAME release_reproducible
    COMMAND ${PROJECT_SOURCE_DIR}/tests/reproducible/compare-releases ${PROJECT_SOURCE_DIR}
            ${PROJECT_BINARY_DIR}/reproducible ${PROJECT_BINARY_DIR} ${RINGWAVE_WINDOWS_BUILD}
            ${RINGWAVE_WEB_BUILD})
else()
  add_test(NAME release_reproducible
    COMMAND sh -c "echo 'SKIPPED: the release is built as RelWithDebInfo, hardened, with the capture tool's video writer; this build is not'; exit 77")
endif()
set_tests_properties(release_reproducible PROPERTIES
  LABELS reproducible FIXTURES_REQUIRED "windows_program;web_site" SKIP_RETURN_CODE 77
  TIMEOUT 1800)

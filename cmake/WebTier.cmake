# SPDX-License-Identifier: MIT
# The web tier of the Linux build (label web): it builds the site and its unit tests with
# Emscripten into RINGWAVE_WEB_BUILD (web/ in this build, never the web preset's build-web/), and
# runs those tests under node. Where Emscripten or node is
# missing, the tests are skipped with the reason (on CI they fail).
set(RINGWAVE_WEB_BUILD ${PROJECT_BINARY_DIR}/web)
set(web_tier ${PROJECT_SOURCE_DIR}/tests/web/web-tier)

ringwave_script_test(web_build web
  COMMAND ${web_tier} build ${PROJECT_SOURCE_DIR} ${RINGWAVE_WEB_BUILD}
          -DRINGWAVE_WERROR=${RINGWAVE_WERROR})
set_tests_properties(web_build PROPERTIES FIXTURES_SETUP web_site TIMEOUT 1800)

# The canvas, beat clock, form and board tests, built with Emscripten, under node.
ringwave_script_test(web_tests_under_node web COMMAND ${web_tier} test ${RINGWAVE_WEB_BUILD})
set_tests_properties(web_tests_under_node PROPERTIES FIXTURES_REQUIRED web_site TIMEOUT 900)

# data/web/, the web app's icons, rendered from the pattern by ringwave-web-icons and committed so
# that the web build needs no Qt. The target web-icons renders them again; the test fails when the
# committed ones are out of date.
set(web_icons_command
  ${CMAKE_COMMAND} -DRENDER=$<TARGET_FILE:ringwave-web-icons> -DWORK=${PROJECT_BINARY_DIR}/web-icons
  -DICONS=${PROJECT_SOURCE_DIR}/data/web)
add_custom_target(web-icons
  COMMAND ${web_icons_command} -DMODE=write -P ${PROJECT_SOURCE_DIR}/cmake/WebIcons.cmake
  DEPENDS ringwave-web-icons
  COMMENT "Rendering data/web/"
  VERBATIM)
add_test(NAME web_icons_are_current
  COMMAND ${web_icons_command} -DMODE=check -P ${PROJECT_SOURCE_DIR}/cmake/WebIcons.cmake)
set_tests_properties(web_icons_are_current PROPERTIES LABELS unit)

# The site and the test pages in headless Chromium (tests/web/CMakeLists.txt).
add_subdirectory(tests/web)

# SPDX-License-Identifier: MIT
# The Windows tier of the Linux build (label windows): it cross-builds ringwave.exe and its tests
# with MinGW-w64 into RINGWAVE_WINDOWS_BUILD (windows/ in this build, never the windows preset's
# build-windows/), runs those tests through Wine, and runs the real-window
# tests against ringwave.exe under Wine. Each Wine run has the build's own prefix and wineserver
# (tests/windows/wine-session). Where the cross compiler or Wine is missing, the tests are skipped
# with the reason.
set(RINGWAVE_WINDOWS_BUILD ${PROJECT_BINARY_DIR}/windows)
set(wine_session ${PROJECT_SOURCE_DIR}/tests/windows/wine-session)
set(wine_prefix ${PROJECT_BINARY_DIR}/wine-prefix)
set(windows_program ${RINGWAVE_WINDOWS_BUILD}/ringwave.exe)

ringwave_script_test(windows_cross_build windows
  COMMAND ${PROJECT_SOURCE_DIR}/tests/windows/cross-build ${PROJECT_SOURCE_DIR}
          ${RINGWAVE_WINDOWS_BUILD} -DRINGWAVE_WERROR=${RINGWAVE_WERROR})
set_tests_properties(windows_cross_build PROPERTIES FIXTURES_SETUP windows_program TIMEOUT 1800)

# The cross-built unit and backend tests, through Wine on an Xvfb of their own.
ringwave_script_test(windows_tests_under_wine windows
  COMMAND ${wine_session} ${wine_prefix} --xvfb --requires ${windows_program} --
          ${CMAKE_CTEST_COMMAND} --test-dir ${RINGWAVE_WINDOWS_BUILD} --output-on-failure
          --timeout 300)
set_tests_properties(windows_tests_under_wine PROPERTIES
  FIXTURES_REQUIRED windows_program RESOURCE_LOCK wine_prefix)

# The backend at the DPIs of Windows' scaling settings, 125 % to 200 %, each in a prefix of its own
# set to it, on a screen large enough for the window. The test skips at 96 DPI, which here would
# mean the setting did not take.
foreach(dpi IN ITEMS 120 144 168 192)
  ringwave_script_test(windows_high_dpi_${dpi}_under_wine windows
    COMMAND ${wine_session} ${PROJECT_BINARY_DIR}/wine-prefix-dpi-${dpi} --xvfb --screen 2600x1600x24
            --dpi ${dpi} --requires ${windows_program} --
            wine ${RINGWAVE_WINDOWS_BUILD}/win32_high_dpi_test.exe)
  set_tests_properties(windows_high_dpi_${dpi}_under_wine PROPERTIES
    FIXTURES_REQUIRED windows_program FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endforeach()

# A window past the screen that Windows reports is painted and read back only up to its edge, by
# any paint path, so the backend's tests name that cause before they read a pixel: Form1 at
# 120 DPI on a 1024 x 768 screen, the default screen that Wine has reported on a larger X screen.
# In a prefix of its own, so that the other sessions' prefixes keep the screen they run on.
add_test(NAME windows_high_dpi_past_the_screen_under_wine
  COMMAND sh -c [=[out=$("$@" 2>&1); status=$?; printf '%s\n' "$out"
    [ "$status" -eq 77 ] && exit 77
    [ "$status" -ne 0 ] || exit 1
    printf '%s' "$out" | grep -q "the window reaches past the screen Windows reports, 1024 x 768"]=]
          past ${wine_session} ${PROJECT_BINARY_DIR}/wine-prefix-small-screen --xvfb --screen 1024x768x24
          --dpi 120 --requires ${windows_program} -- wine ${RINGWAVE_WINDOWS_BUILD}/win32_high_dpi_test.exe)
set_tests_properties(windows_high_dpi_past_the_screen_under_wine PROPERTIES
  LABELS windows FIXTURES_REQUIRED windows_program SKIP_RETURN_CODE 77 TIMEOUT 300)

# A screen past the program's largest scale, which Wine takes where Windows stops at 480 DPI: the
# program refuses it in one line with exit code 1 before it makes a window.
add_test(NAME windows_too_high_dpi_refused_under_wine
  COMMAND sh -c [=[out=$("$@" 2>&1); status=$?; printf '%s\n' "$out"
    [ "$status" -eq 77 ] && exit 77
    [ "$status" -eq 1 ] || exit 1
    # Wine ends the line with a carriage return.
    [ "$(printf '%s' "$out" | tr -d '\r')" = "ringwave: the screen's 800 dpi is no scale the window can be drawn at: it takes up to 768" ]]=]
          refused ${wine_session} ${PROJECT_BINARY_DIR}/wine-prefix-dpi-800 --xvfb --dpi 800
          --requires ${windows_program} -- timeout 60 wine ${windows_program})
set_tests_properties(windows_too_high_dpi_refused_under_wine PROPERTIES
  LABELS windows FIXTURES_REQUIRED windows_program SKIP_RETURN_CODE 77 TIMEOUT 300)

# The real-window tests, against ringwave.exe under Wine: name, test binary and labels; the beat
# rate's, as on Linux, under the timing label too.
set(wine_window_tests
  "e2e_wine_window_test|e2e_window_test|windows"
  "e2e_wine_animation_test|e2e_animation_test|windows"
  "e2e_wine_beat_rate_test|e2e_beat_rate_test|windows+timing")
foreach(entry IN LISTS wine_window_tests)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 binary)
  list(GET entry 2 labels)
  string(REPLACE "+" ";" labels "${labels}")
  ringwave_script_test(${name} "${labels}"
    COMMAND ${wine_session} ${wine_prefix} --requires ${windows_program} --
            $<TARGET_FILE:${binary}>)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "RINGWAVE_PROGRAM=${windows_program};RINGWAVE_LAUNCHER=wine"
    FIXTURES_REQUIRED windows_program RESOURCE_LOCK wine_prefix
    SKIP_REGULAR_EXPRESSION "${RINGWAVE_GTEST_SKIPPED}")
endforeach()

# data/ringwave.ico, the Windows program's icon, is the capture tool's icon set as one file. The
# target windows-icon renders it again; the test fails when the committed one is out of date.
set(windows_icon_command
  ${CMAKE_COMMAND} -DCAPTURE=$<TARGET_FILE:ringwave-capture>
  -DASSEMBLE=${PROJECT_SOURCE_DIR}/scripts/make-windows-icon
  -DWORK=${PROJECT_BINARY_DIR}/windows-icon -DICON=${PROJECT_SOURCE_DIR}/data/ringwave.ico)
add_custom_target(windows-icon
  COMMAND ${windows_icon_command} -DMODE=write -P ${PROJECT_SOURCE_DIR}/cmake/WindowsIcon.cmake
  DEPENDS ringwave-capture
  COMMENT "Rendering data/ringwave.ico"
  VERBATIM)
ringwave_script_test(windows_icon_is_current unit
  COMMAND ${windows_icon_command} -DMODE=check -P ${PROJECT_SOURCE_DIR}/cmake/WindowsIcon.cmake)

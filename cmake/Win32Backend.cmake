# SPDX-License-Identifier: MIT
# The Windows API backend, included from the top-level CMakeLists.txt where the build is for
# Windows, in the parts the Qt one has: the window and its loop, the paint box's view, the clock
# source, the error report, DPI. The Windows program over it is cmake/Windows.cmake.
add_library(ringwave_win32 STATIC
  platform/win32/Win32Backend.cpp
  platform/win32/FormWindow.cpp
  platform/win32/PaintBoxView.cpp
  platform/win32/DibSection.cpp
  platform/win32/WaitableTimerClockSource.cpp
  platform/win32/ErrorReportWindows.cpp
  platform/win32/Dpi.cpp
  platform/win32/GeometryLine.cpp
  platform/win32/WindowClass.cpp
  platform/win32/PaintBoxAccessible.cpp)
# Active Accessibility's calls are looked up when a client first asks (PaintBoxAccessible.cpp):
# ringwave.exe imports nothing of it.
target_link_libraries(ringwave_win32 PUBLIC ringwave_platform comctl32 gdi32 user32)
# The Windows API as every user of the backend's headers compiles it: the wide calls, the lean
# windows.h, no min and max macros.
target_compile_definitions(ringwave_win32 PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

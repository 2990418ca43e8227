// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace ringwave::win32 {

// For the tests and scripts that compare what Windows says of a window with what the X server shows
// under Wine: with RINGWAVE_PRINT_GEOMETRY set, prints the window's geometry line
// (platform/WindowGeometry.h) to standard output.
void PrintGeometryIfAsked(HWND window, UINT dpi);

}  // namespace ringwave::win32

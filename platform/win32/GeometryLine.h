// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace ringwave {

// For the tests and scripts that compare what Windows says of a window with what the X server shows
// under Wine: with RINGWAVE_PRINT_GEOMETRY set, prints one line to standard output,
//   window LEFT TOP WIDTH HEIGHT client LEFT TOP WIDTH HEIGHT dpi DPI
// the outer frame and the client area in screen coordinates, and the window's DPI.
void PrintGeometryIfAsked(HWND window, UINT dpi);

}  // namespace ringwave

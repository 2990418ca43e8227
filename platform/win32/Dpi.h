// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstdint>

namespace ringwave::win32 {

// The form description's pixels are at this DPI.
constexpr UINT DesignDpi = USER_DEFAULT_SCREEN_DPI;

// The DPI of the window's monitor on Windows 10 and later; before, every monitor has the system's.
UINT DpiOf(HWND window);

// The outer rectangle of a window of this style whose client area is client, at dpi.
RECT OuterOf(RECT client, DWORD style, DWORD exStyle, UINT dpi);

// Design pixels at dpi.
int Scaled(std::int32_t designPixels, UINT dpi);

// The system's message font at dpi, for the caller to delete; nullptr when Windows has none.
HFONT MessageFont(UINT dpi);

}  // namespace ringwave::win32

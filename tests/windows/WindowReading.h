// SPDX-License-Identifier: MIT
#pragma once

// Reading a window of the Windows backend back as any Windows program could: its children, texts,
// place and pixels. For the backend's tests.
#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "platform/Colour.h"

namespace ringwave::windows_testing {

// A form's two controls: its button and the paint box, the other child.
struct ChildWindows {
  HWND Button = nullptr;
  HWND PaintBox = nullptr;
};

inline std::wstring ClassOf(HWND window) {
  std::array<wchar_t, 64> name{};
  GetClassNameW(window, name.data(), static_cast<int>(name.size()));
  return name.data();
}

inline std::wstring TextOf(HWND window) {
  std::array<wchar_t, 256> text{};
  GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  return text.data();
}

inline ChildWindows ChildrenOf(HWND form) {
  ChildWindows children;
  for (HWND child = GetWindow(form, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (_wcsicmp(ClassOf(child).c_str(), L"Button") == 0) {
      children.Button = child;
    } else {
      children.PaintBox = child;
    }
  }
  return children;
}

inline RECT ClientRectOnScreen(HWND window) {
  RECT area{};
  GetClientRect(window, &area);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&area), 2);
  return area;
}

// Where a window reaches past the screen that Windows reports, the part beyond is neither painted
// nor read back, by whatever path: a picture read from there is black, and says nothing of the
// program. Wine has reported its default screen, 1024 x 768, on a larger X screen when a second
// session shared its prefix. Empty when the window lies within the screen.
inline std::string PastTheScreen(HWND window) {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  const RECT screen{left, top, left + width, top + height};
  RECT outer{};
  GetWindowRect(window, &outer);
  RECT within{};
  IntersectRect(&within, &outer, &screen);
  if (EqualRect(&within, &outer)) return "";
  return "the window reaches past the screen Windows reports, " + std::to_string(width) + " x " +
         std::to_string(height) + " at (" + std::to_string(left) + ", " + std::to_string(top) +
         "), to (" + std::to_string(outer.right) + ", " + std::to_string(outer.bottom) +
         "): no paint reaches past it";
}

// What a window shows, read back from its device context; 0xFFRRGGBB, as a canvas holds it.
inline std::vector<Pixel> Shown(HWND shown, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  HDC source = GetDC(shown);
  BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
  ReleaseDC(shown, source);
  GdiFlush();
  const auto* first = static_cast<const Pixel*>(bits);
  std::vector<Pixel> pixels(first, first + width * height);
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(bitmap);
  for (Pixel& pixel : pixels) pixel |= 0xFF000000u;
  return pixels;
}

}  // namespace ringwave::windows_testing

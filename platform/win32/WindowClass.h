// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace ringwave::win32 {

// The icon in the program's resources, at the two sizes a window shows; a binary without it (a test
// program) gets the stock icon.
struct ProgramIcons {
  HICON Large = nullptr;
  HICON Small = nullptr;
};
ProgramIcons LoadProgramIcons(HINSTANCE instance);

// Registers one of the backend's window classes, with the class styles given. A second backend in
// one process finds them registered already. Throws std::runtime_error when Windows refuses.
void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                         const ProgramIcons& icons, HBRUSH background, UINT style = 0);

// The object behind one of the backend's windows, which CreateWindowExW passes as its creation
// parameter: a window procedure keeps it at WM_NCCREATE and finds it on every later message.
// nullptr for the few messages that come before.
template <class Owner>
Owner* OwnerOf(HWND window, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The two halves of a message's word parameter.
constexpr WORD LowWord(WPARAM value) {
  return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HighWord(WPARAM value) {
  return static_cast<WORD>((value >> 16) & 0xFFFF);
}

// The program's texts are UTF-8; the Windows API's wide calls take UTF-16.
std::wstring Utf16(std::string_view text);

}  // namespace ringwave::win32

// SPDX-License-Identifier: MIT
#include "platform/win32/WindowClass.h"

#include <stdexcept>

namespace ringwave::win32 {

namespace {

// Loads the program icon at two sizes, registers window classes that carry it, and converts text
// for the wide Windows calls. The icon handles come first, since each registration takes them as
// an argument. No state is kept here between calls.
constexpr WORD ProgramIconId = 1;

HICON LoadProgramIcon(HINSTANCE instance, int side) {
  return static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(ProgramIconId), IMAGE_ICON, side, side, 0));
}

}  // namespace

ProgramIcons LoadProgramIcons(HINSTANCE instance) {
  return {.Large = LoadProgramIcon(instance, GetSystemMetrics(SM_CXICON)),
          .Small = LoadProgramIcon(instance, GetSystemMetrics(SM_CXSMICON))};
}

void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                         const ProgramIcons& icons, HBRUSH background, UINT style) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = style;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = icons.Large;
  windowClass.hIconSm = icons.Small;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = background;
  windowClass.lpszClassName = name;
  // An existing class of this name stays as it was first registered; the values given now are
  // dropped.
  if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw std::runtime_error("cannot register a window class");
  }
}

std::wstring Utf16(std::string_view text) {
  // MultiByteToWideChar fails on a length of zero, so empty text never reaches it.
  if (text.empty()) return {};
  // Measures only. The explicit byte count means no terminator is counted: the two bytes of "é"
  // give 1.
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

}  // namespace ringwave::win32

// SPDX-License-Identifier: MIT
#include "platform/win32/Dpi.h"

namespace ringwave::win32 {

namespace {

// Windows 10 added per-monitor DPI calls to user32; they are looked up so that the program still
// starts on older systems.
struct DpiCalls {
  using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
  using AdjustForDpiCall = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

  DpiCalls() {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) return;
    GetDpiForWindow = Lookup<GetDpiForWindowCall>(user32, "GetDpiForWindow");
    AdjustWindowRectExForDpi = Lookup<AdjustForDpiCall>(user32, "AdjustWindowRectExForDpi");
  }

  template <class Call>
  static Call Lookup(HMODULE module, const char* name) {
    // Through the one function type that GCC lets stand for every other.
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  }

  GetDpiForWindowCall GetDpiForWindow = nullptr;
  AdjustForDpiCall AdjustWindowRectExForDpi = nullptr;
};

const DpiCalls& Calls() {
  static const DpiCalls calls;
  return calls;
}

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

}  // namespace

UINT DpiOf(HWND window) {
  if (Calls().GetDpiForWindow != nullptr) return Calls().GetDpiForWindow(window);
  const int dpi = SystemDpi();
  return dpi > 0 ? static_cast<UINT>(dpi) : DesignDpi;
}

RECT OuterOf(RECT client, DWORD style, DWORD exStyle, UINT dpi) {
  if (Calls().AdjustWindowRectExForDpi != nullptr) {
    Calls().AdjustWindowRectExForDpi(&client, style, FALSE, exStyle, dpi);
  } else {
    AdjustWindowRectEx(&client, style, FALSE, exStyle);
  }
  return client;
}

int Scaled(std::int32_t designPixels, UINT dpi) {
  return MulDiv(designPixels, static_cast<int>(dpi), static_cast<int>(DesignDpi));
}

HFONT MessageFont(UINT dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return nullptr;
  // The metrics are at the system's DPI; the window's monitor may have another.
  const int systemDpi = SystemDpi();
  if (systemDpi > 0) {
    metrics.lfMessageFont.lfHeight =
        MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), systemDpi);
  }
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

}  // namespace ringwave::win32

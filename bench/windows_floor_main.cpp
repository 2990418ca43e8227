// SPDX-License-Identifier: MIT
// The floor for measuring ringwave.exe against, over the same Windows API: a window like
// ringwave's ("Form1"'s place and client size, a 450 x 450 picture in a DIB section at its
// top-left corner, a button below it) whose picture changes one 25 x 25 square every beat, on a
// waitable timer armed at absolute deadlines 64 times a second, waited on with the message queue.
// Run by scripts/measure-performance --platform windows.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::int64_t PeriodNs = 1'000'000'000 / 64;
constexpr int ImageSide = 450;
constexpr RECT ChangingSquare{200, 200, 225, 225};
constexpr DWORD HighResolutionTimerFlag = 0x00000002;
constexpr DWORD Style = WS_OVERLAPPEDWINDOW;

std::int64_t NowNs() {
  static const std::int64_t frequency = [] {
    LARGE_INTEGER value{};
    QueryPerformanceFrequency(&value);
    return value.QuadPart;
  }();
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  return counter.QuadPart / frequency * 1'000'000'000 +
         counter.QuadPart % frequency * 1'000'000'000 / frequency;
}

struct Picture {
  HDC Dc = nullptr;
  std::uint32_t* Bits = nullptr;
};

Picture picture;
bool quit = false;

void Fill(const RECT& area, std::uint32_t colour) {
  GdiFlush();
  for (LONG y = area.top; y < area.bottom; ++y) {
    std::fill_n(picture.Bits + y * ImageSide + area.left, area.right - area.left, colour);
  }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      const RECT& area = paint.rcPaint;
      const LONG right = std::min<LONG>(area.right, ImageSide);
      const LONG bottom = std::min<LONG>(area.bottom, ImageSide);
      if (area.left < right && area.top < bottom) {
        BitBlt(dc, area.left, area.top, right - area.left, bottom - area.top, picture.Dc, area.left,
               area.top, SRCCOPY);
      }
      EndPaint(window, &paint);
      return 0;
    }
    case WM_CLOSE:
      quit = true;
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int main() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = L"RingwaveFloor";
  RegisterClassExW(&windowClass);

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = ImageSide;
  info.bmiHeader.biHeight = -ImageSide;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  picture = {.Dc = CreateCompatibleDC(nullptr), .Bits = static_cast<std::uint32_t*>(bits)};
  SelectObject(picture.Dc, bitmap);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  Fill({0, 0, ImageSide, ImageSide},
       (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face));

  RECT outer{0, 0, 541, 590};
  AdjustWindowRectEx(&outer, Style, FALSE, 0);
  HWND window =
      CreateWindowExW(0, L"RingwaveFloor", L"Form1", Style, 771, 35, outer.right - outer.left,
                      outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
  CreateWindowExW(0, L"BUTTON", L"Button1", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                  168, 544, 136, 41, window, nullptr, instance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  // As ringwave.exe does, for the script to find the client area inside the X window under Wine.
  if (const char* print = std::getenv("RINGWAVE_PRINT_GEOMETRY"); print != nullptr && *print) {
    RECT frame{};
    GetWindowRect(window, &frame);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::printf("window %ld %ld %ld %ld client %ld %ld 541 590 dpi 96\n", frame.left, frame.top,
                frame.right - frame.left, frame.bottom - frame.top, origin.x, origin.y);
    std::fflush(stdout);
  }

  HANDLE timer =
      CreateWaitableTimerExW(nullptr, nullptr, HighResolutionTimerFlag, TIMER_ALL_ACCESS);
  if (timer == nullptr) timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  const std::int64_t origin = NowNs();
  std::int64_t beat = 0;
  bool white = false;
  const auto arm = [&] {
    LARGE_INTEGER due{};
    due.QuadPart =
        -std::max<std::int64_t>(1, (origin + (beat + 1) * PeriodNs - NowNs() + 99) / 100);
    SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
  };
  arm();
  while (!quit) {
    if (MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
        WAIT_OBJECT_0) {
      const std::int64_t now = (NowNs() - origin) / PeriodNs;
      if (now > beat) {
        beat = now;
        white = !white;
        Fill(ChangingSquare, white ? 0xFFFFFFu : 0u);
        InvalidateRect(window, &ChangingSquare, FALSE);
      }
      arm();
    }
    MSG message{};
    while (!quit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (!IsDialogMessageW(window, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
  }
  DestroyWindow(window);
  CloseHandle(timer);
  return 0;
}

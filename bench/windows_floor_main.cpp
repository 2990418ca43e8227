// SPDX-License-Identifier: MIT
// The floor for measuring ringwave.exe against, over the same Windows API and the backend's own
// pieces of it: a window like ringwave's ("Form1"'s place and client size, its paint box's picture
// in a DIB section at the top-left corner, a button below it) whose picture changes one 25 x 25
// square every beat, on the backend's waitable timer armed at absolute deadlines 64 times a second,
// waited on with the message queue. Run by scripts/measure-performance --platform windows.
#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "app/Form1Description.h"
#include "platform/BeatClock.h"
#include "platform/win32/DibSection.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/GeometryLine.h"
#include "platform/win32/WaitableTimerClockSource.h"

namespace {

using namespace ringwave;
using namespace ringwave::win32;

// Right and bottom are exclusive, so the square is 25 x 25. One rectangle serves both Fill and
// InvalidateRect because the picture's origin is the client area's.
constexpr RECT ChangingSquare{200, 200, 225, 225};
constexpr DWORD Style = WS_OVERLAPPEDWINDOW;

// Points at main's local image. It is set before the window exists, since WM_PAINT uses it without
// a null check.
DibSection* picture = nullptr;
bool quit = false;

// Does not clip: the area must lie inside the picture. With a width of 450, the changing square's
// first pixel is at 200 * 450 + 200 = 90200.
void Fill(const RECT& area, Pixel colour) {
  picture->BeforeChange();
  const auto pixels = picture->Pixels();
  for (LONG y = area.top; y < area.bottom; ++y) {
    std::fill_n(pixels.begin() + y * picture->Width() + area.left, area.right - area.left, colour);
  }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      const RECT& area = paint.rcPaint;
      // The update region can reach past the picture, over the button's part of the window.
      // Clipping keeps the copy inside the bitmap, and an area wholly beyond it leaves nothing to
      // copy.
      const LONG right = std::min<LONG>(area.right, picture->Width());
      const LONG bottom = std::min<LONG>(area.bottom, picture->Height());
      if (area.left < right && area.top < bottom) {
        BitBlt(dc, area.left, area.top, right - area.left, bottom - area.top, picture->Dc(),
               area.left, area.top, SRCCOPY);
      }
      EndPaint(window, &paint);
      return 0;
    }
    // Only ends main's loop; the window lives on until DestroyWindow, so the loop's last calls
    // still have a valid handle.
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

  DibSection image(PaintBox1Description.Width, PaintBox1Description.Height);
  picture = &image;
  Fill({0, 0, image.Width(), image.Height()},
       PixelOf(static_cast<TColor>(GetSysColor(COLOR_BTNFACE))));

  const RECT outer = OuterOf({0, 0, Form1Description.ClientWidth, Form1Description.ClientHeight},
                             Style, 0, DesignDpi);
  HWND window = CreateWindowExW(0, L"RingwaveFloor", L"Form1", Style, Form1Description.Left,
                                Form1Description.Top, outer.right - outer.left,
                                outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
  CreateWindowExW(0, L"BUTTON", L"Button1", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                  Button1Description.Left, Button1Description.Top, Button1Description.Width,
                  Button1Description.Height, window, nullptr, instance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  PrintGeometryIfAsked(window, DesignDpi);

  HANDLE timer = CreateBeatTimer();
  const std::int64_t origin = PerformanceCounterNs();
  std::int64_t beat = 0;
  bool white = false;
  // Deadlines count from the origin, so lateness in one beat does not add up over the next. A
  // negative due time is relative, in units of 100 ns: 250 ns left gives (250 + 99) / 100 = 3,
  // rounded up so as not to fire early. The minimum of 1 keeps an overdue deadline negative, as
  // zero or more would mean an absolute time.
  const auto arm = [&] {
    const std::int64_t deadline = origin + (beat + 1) * BeatClock::PeriodNs;
    LARGE_INTEGER due{};
    due.QuadPart = -std::max<std::int64_t>(1, (deadline - PerformanceCounterNs() + 99) / 100);
    SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
  };
  arm();
  while (!quit) {
    if (MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
        WAIT_OBJECT_0) {
      // Whole beats since the origin. A late wake jumps over the missed beats with a single change
      // of colour; an early one changes nothing and arms the same deadline again.
      const std::int64_t now = (PerformanceCounterNs() - origin) / BeatClock::PeriodNs;
      if (now > beat) {
        beat = now;
        white = !white;
        Fill(ChangingSquare, PixelOf(white ? clWhite : clBlack));
        InvalidateRect(window, &ChangingSquare, FALSE);
      }
      arm();
    }
    MSG message{};
    // Empties the queue, as one wake can stand for several messages, but stops as soon as WM_CLOSE
    // sets quit.
    while (!quit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // Gives the button its dialog keys, such as Tab and Enter; a message handled here must not
      // be dispatched again.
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

// SPDX-License-Identifier: MIT
#include <windows.h>

#include <string>

#include "app/ProgramStart.h"
#include "app/ScaleFactor.h"
#include "platform/ErrorLine.h"
#include "platform/win32/Win32Backend.h"

int main() {
  // Windows offers up to 480 dpi, but Wine takes any LogPixels: the window, and the paint box's
  // picture with it, are made at the screen's dpi, so one past the program's largest scale is
  // refused before anything is made, as QT_SCALE_FACTOR is on Linux.
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  if (dpi > ringwave::LargestScale * USER_DEFAULT_SCREEN_DPI) {
    ringwave::WriteErrorLine(
        "the screen's " + std::to_string(dpi) +
        " dpi is no scale the window can be drawn at: it takes up to " +
        std::to_string(static_cast<int>(ringwave::LargestScale) * USER_DEFAULT_SCREEN_DPI));
    return 1;
  }
  ringwave::win32::Win32Backend platform;
  return ringwave::RunProgram(platform);
}

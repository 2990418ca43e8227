// SPDX-License-Identifier: MIT
#include "platform/win32/GeometryLine.h"

#include <cstdio>
#include <cstdlib>

namespace ringwave {

void PrintGeometryIfAsked(HWND window, UINT dpi) {
  const char* print = std::getenv("RINGWAVE_PRINT_GEOMETRY");
  if (print == nullptr || *print == '\0') return;
  RECT outer{};
  GetWindowRect(window, &outer);
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  std::printf("window %ld %ld %ld %ld client %ld %ld %ld %ld dpi %u\n", outer.left, outer.top,
              outer.right - outer.left, outer.bottom - outer.top, origin.x, origin.y,
              client.right - client.left, client.bottom - client.top, dpi);
  std::fflush(stdout);
}

}  // namespace ringwave

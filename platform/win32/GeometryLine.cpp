// SPDX-License-Identifier: MIT
#include "platform/win32/GeometryLine.h"

#include <cstdio>
#include <cstdlib>

#include "platform/WindowGeometry.h"

namespace ringwave::win32 {

// Does nothing unless the environment variable is set and not empty. GetClientRect starts at 0,0,
// so ClientToScreen supplies the client area's place on the screen; the flush lets a reader on a
// pipe see the line at once.
void PrintGeometryIfAsked(HWND window, UINT dpi) {
  const char* print = std::getenv("RINGWAVE_PRINT_GEOMETRY");
  if (print == nullptr || *print == '\0') return;
  RECT outer{};
  GetWindowRect(window, &outer);
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  const WindowGeometry geometry{
      .Window = {outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top},
      .Client = {origin.x, origin.y, client.right - client.left, client.bottom - client.top},
      .Dpi = dpi};
  std::printf("%s\n", GeometryLine(geometry).c_str());
  std::fflush(stdout);
}

}  // namespace ringwave::win32

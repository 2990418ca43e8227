// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ringwave {

// Where the window system says a window is: its outer frame and its client area in screen
// pixels, and the window's DPI. Under Wine the X server sees a Windows program's window only as the
// whole frame, so the Windows backend writes this on request (RINGWAVE_PRINT_GEOMETRY), as one line
// of standard output that the window tests and scripts/measure-performance (through
// bench/ringwave-layout --geometry) read with ParseGeometryLine:
//   window LEFT TOP WIDTH HEIGHT client LEFT TOP WIDTH HEIGHT dpi DPI
struct ScreenBox {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool operator==(const ScreenBox&) const = default;
};

struct WindowGeometry {
  ScreenBox Window;
  ScreenBox Client;
  std::uint32_t Dpi = 96;
  bool operator==(const WindowGeometry&) const = default;
};

// The line, without its line end.
std::string GeometryLine(const WindowGeometry& geometry);
// The geometry a line of that form gives; nullopt for any other line.
std::optional<WindowGeometry> ParseGeometryLine(std::string_view line);

}  // namespace ringwave

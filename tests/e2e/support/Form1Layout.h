#pragma once

#include "tests/e2e/support/Image.h"

namespace ringwave::e2e {

// Where the main window and its controls belong, in pixels at scale 1: the window's client area
// on the screen (there is no window manager to move it), the controls inside the client area.
inline constexpr PixelBox Form1ClientArea{.X = 771, .Y = 35, .Width = 541, .Height = 590};
inline constexpr PixelBox PaintBox1Area{.X = 0, .Y = 0, .Width = 450, .Height = 450};
inline constexpr PixelBox Button1Area{.X = 168, .Y = 544, .Width = 136, .Height = 41};

constexpr PixelPoint CentreOf(PixelBox box) {
  return {.X = box.X + box.Width / 2, .Y = box.Y + box.Height / 2};
}

}  // namespace ringwave::e2e

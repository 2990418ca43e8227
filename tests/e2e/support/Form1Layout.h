// SPDX-License-Identifier: MIT
#pragma once

#include "app/Form1Description.h"
#include "tests/e2e/support/Image.h"

namespace ringwave::e2e {

constexpr PixelBox AreaOf(const ComponentDescription& control) {
  return {.X = control.Left, .Y = control.Top, .Width = control.Width, .Height = control.Height};
}

// Where the main window and its controls belong, in pixels at scale 1, as the program's own
// description of Form1 places them: the window's client area on the screen (there is no window
// manager to move it), the controls inside the client area.
inline constexpr PixelBox Form1ClientArea{.X = Form1Description.Left,
                                          .Y = Form1Description.Top,
                                          .Width = Form1Description.ClientWidth,
                                          .Height = Form1Description.ClientHeight};
inline constexpr PixelBox PaintBox1Area = AreaOf(PaintBox1Description);
inline constexpr PixelBox Button1Area = AreaOf(Button1Description);

constexpr PixelPoint CentreOf(PixelBox box) {
  return {.X = box.X + box.Width / 2, .Y = box.Y + box.Height / 2};
}

}  // namespace ringwave::e2e

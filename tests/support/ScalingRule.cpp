// SPDX-License-Identifier: MIT
#include "tests/support/ScalingRule.h"

#include "platform/PictureScale.h"
#include "tests/support/PictureDifference.h"

namespace ringwave::testing {

// Checks a scaled picture against its canvas by asking PictureScale, once per axis, which canvas
// pixel each device pixel should show. The scan goes row by row and stops at the first mismatch,
// whose device and canvas positions and colours make up the message.
std::string ScalingRuleFault(const PictureReader& shown, const PictureReader& canvas) {
  const PictureScale across{.CanvasSize = canvas.Width, .DeviceSize = shown.Width};
  const PictureScale down{.CanvasSize = canvas.Height, .DeviceSize = shown.Height};
  for (std::int32_t y = 0; y < shown.Height; ++y) {
    const std::int32_t canvasY = down.CanvasPixelAt(y);
    for (std::int32_t x = 0; x < shown.Width; ++x) {
      const std::int32_t canvasX = across.CanvasPixelAt(x);
      const std::uint32_t pixel = shown.Pixel(x, y);
      const std::uint32_t expected = canvas.Pixel(canvasX, canvasY);
      if (pixel == expected) continue;
      return "device pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
             Hex(pixel) + ", canvas pixel (" + std::to_string(canvasX) + ", " +
             std::to_string(canvasY) + ") " + Hex(expected);
    }
  }
  // Also the result for a shown picture without pixels, since neither loop then runs.
  return {};
}

}  // namespace ringwave::testing

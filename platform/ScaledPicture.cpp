// SPDX-License-Identifier: MIT
#include "platform/ScaledPicture.h"

#include <algorithm>
#include <cstddef>

namespace ringwave {

void CopyScaled(const TCanvas& canvas, const PixelRect& block, const DeviceScale& scale,
                std::span<Pixel> device, std::int32_t rowLength) {
  const std::span<const Pixel> pixels = canvas.Pixels();
  const auto row = static_cast<std::size_t>(rowLength);
  const PixelRect area = scale.DeviceArea(block);
  for (std::int32_t y = block.Top; y < block.Bottom; ++y) {
    const std::int32_t firstRow = scale.Down.DeviceEdge(y);
    const std::int32_t endRow = scale.Down.DeviceEdge(y + 1);
    // Below a ratio of one some canvas rows show on no device row.
    if (firstRow == endRow) continue;
    const Pixel* from =
        pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.Width());
    Pixel* const first = device.data() + static_cast<std::size_t>(firstRow) * row;
    for (std::int32_t x = block.Left; x < block.Right; ++x) {
      std::fill(first + scale.Across.DeviceEdge(x), first + scale.Across.DeviceEdge(x + 1),
                from[x]);
    }
    // The other device rows of this canvas row are the first one again.
    for (std::int32_t copy = firstRow + 1; copy < endRow; ++copy) {
      std::copy(first + area.Left, first + area.Right,
                device.data() + static_cast<std::size_t>(copy) * row + area.Left);
    }
  }
}

}  // namespace ringwave

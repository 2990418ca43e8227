// SPDX-License-Identifier: MIT
#include "platform/ScaledPicture.h"

#include <algorithm>
#include <cstddef>

namespace ringwave {

void CopyScaled(const TCanvas& canvas, const PixelRect& block, const DeviceScale& scale,
                std::span<Pixel> device, std::int32_t rowLength) {
  if (block.IsEmpty()) return;
  const std::span<const Pixel> pixels = canvas.Pixels();
  const auto row = static_cast<std::size_t>(rowLength);
  const std::int32_t deviceLeft = scale.Across.DeviceEdge(block.Left);
  const std::int32_t deviceRight = scale.Across.DeviceEdge(block.Right);
  // Across a row the device edges are DeviceEdge(x) for x from block.Left, advanced a canvas pixel
  // at a time by the quotient and remainder of one step: no division, and no memory, per column.
  const std::int64_t canvasSize = scale.Across.CanvasSize;
  const std::int64_t wholeStep = scale.Across.DeviceSize / canvasSize;
  const std::int64_t remainderStep = scale.Across.DeviceSize % canvasSize;
  const std::int64_t firstNumerator =
      std::int64_t{block.Left} * scale.Across.DeviceSize + canvasSize - 1;
  for (std::int32_t y = block.Top; y < block.Bottom; ++y) {
    const std::int32_t firstRow = scale.Down.DeviceEdge(y);
    const std::int32_t endRow = scale.Down.DeviceEdge(y + 1);
    // Below a ratio of one some canvas rows show on no device row.
    if (firstRow == endRow) continue;
    const Pixel* from = pixels.data() +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.Width()) +
                        static_cast<std::size_t>(block.Left);
    Pixel* const first = device.data() + static_cast<std::size_t>(firstRow) * row;
    std::int64_t edge = firstNumerator / canvasSize;
    std::int64_t remainder = firstNumerator % canvasSize;
    for (std::int32_t x = block.Left; x < block.Right; ++x) {
      const std::int64_t start = edge;
      edge += wholeStep;
      remainder += remainderStep;
      if (remainder >= canvasSize) {
        ++edge;
        remainder -= canvasSize;
      }
      std::fill(first + start, first + edge, from[x - block.Left]);
    }
    // The other device rows of this canvas row are the first one again.
    for (std::int32_t copy = firstRow + 1; copy < endRow; ++copy) {
      std::copy(first + deviceLeft, first + deviceRight,
                device.data() + static_cast<std::size_t>(copy) * row + deviceLeft);
    }
  }
}

}  // namespace ringwave

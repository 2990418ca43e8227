// SPDX-License-Identifier: MIT
#include "platform/ScaledPicture.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ringwave {

void CopyScaled(const TCanvas& canvas, const PixelRect& block, const DeviceScale& scale,
                std::span<Pixel> device, std::int32_t rowLength) {
  if (block.IsEmpty()) return;
  const std::span<const Pixel> pixels = canvas.Pixels();
  const auto row = static_cast<std::size_t>(rowLength);
  // The device column of each canvas column's left edge, and of the block's right edge: found once
  // for all rows, as a beat's blocks are many rows high.
  std::vector<std::int32_t> columnEdges;
  columnEdges.reserve(static_cast<std::size_t>(block.Right - block.Left + 1));
  for (std::int32_t x = block.Left; x <= block.Right; ++x) {
    columnEdges.push_back(scale.Across.DeviceEdge(x));
  }
  const std::int32_t deviceLeft = columnEdges.front();
  const std::int32_t deviceRight = columnEdges.back();
  for (std::int32_t y = block.Top; y < block.Bottom; ++y) {
    const std::int32_t firstRow = scale.Down.DeviceEdge(y);
    const std::int32_t endRow = scale.Down.DeviceEdge(y + 1);
    // Below a ratio of one some canvas rows show on no device row.
    if (firstRow == endRow) continue;
    const Pixel* from = pixels.data() +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.Width()) +
                        static_cast<std::size_t>(block.Left);
    Pixel* const first = device.data() + static_cast<std::size_t>(firstRow) * row;
    for (std::size_t column = 0; column + 1 < columnEdges.size(); ++column) {
      std::fill(first + columnEdges[column], first + columnEdges[column + 1], from[column]);
    }
    // The other device rows of this canvas row are the first one again.
    for (std::int32_t copy = firstRow + 1; copy < endRow; ++copy) {
      std::copy(first + deviceLeft, first + deviceRight,
                device.data() + static_cast<std::size_t>(copy) * row + deviceLeft);
    }
  }
}

}  // namespace ringwave

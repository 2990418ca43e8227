// SPDX-License-Identifier: MIT
#include "platform/web/DeviceImage.h"

#include <algorithm>

namespace ringwave::web {

// Keeps a copy of the canvas scaled to device pixels and refreshes it block by block. Fit sets
// both scales, the column table and the word buffer, and must run before the first Copy, because
// until then the image is zero by zero. Copy reads the canvas as it stands and writes the device
// pixels that DeviceArea gives.
DeviceImage::DeviceImage(const TCanvas& canvas)
    : canvas_(canvas),
      across_{.CanvasSize = canvas.Width(), .DeviceSize = 0},
      down_{.CanvasSize = canvas.Height(), .DeviceSize = 0} {}

bool DeviceImage::Fit(std::int32_t deviceWidth, std::int32_t deviceHeight) {
  const std::int32_t width = std::max(deviceWidth, 1);
  const std::int32_t height = std::max(deviceHeight, 1);
  if (width == Width() && height == Height()) return false;
  across_.DeviceSize = width;
  down_.DeviceSize = height;
  columns_.resize(static_cast<std::size_t>(width));
  for (std::int32_t x = 0; x < width; ++x) {
    columns_[static_cast<std::size_t>(x)] = across_.CanvasPixelAt(x);
  }
  // The old words would sit in the wrong rows at a new width, so all restart at zero, which is
  // transparent.
  words_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  return true;
}

void DeviceImage::Copy(const PixelRect& block) {
  const PixelRect area = DeviceArea(block);
  const auto pixels = canvas_.Pixels();
  const auto canvasWidth = static_cast<std::size_t>(canvas_.Width());
  const auto imageWidth = static_cast<std::size_t>(Width());
  const auto left = static_cast<std::size_t>(area.Left);
  const auto right = static_cast<std::size_t>(area.Right);
  // No canvas row is -1, so the block's first device row is converted, not copied from the row
  // above, which lies outside the block.
  std::int32_t previousRow = -1;
  for (std::int32_t y = area.Top; y < area.Bottom; ++y) {
    std::uint32_t* row = words_.data() + static_cast<std::size_t>(y) * imageWidth;
    const std::int32_t canvasRow = down_.CanvasPixelAt(y);
    if (canvasRow == previousRow) {
      // Another device row of the same canvas row: the one above it again.
      std::copy(row - imageWidth + left, row - imageWidth + right, row + left);
      continue;
    }
    previousRow = canvasRow;
    const Pixel* from = pixels.data() + static_cast<std::size_t>(canvasRow) * canvasWidth;
    for (std::size_t x = left; x < right; ++x) row[x] = WordOf(from[columns_[x]]);
  }
}

PixelRect DeviceImage::DeviceArea(const PixelRect& block) const {
  // Mapping edges rather than sizes lets neighbouring blocks meet without gap or overlap.
  return {across_.DeviceEdge(block.Left), down_.DeviceEdge(block.Top),
          across_.DeviceEdge(block.Right), down_.DeviceEdge(block.Bottom)};
}

}  // namespace ringwave::web

// SPDX-License-Identifier: MIT
#include "platform/web/DeviceImage.h"

#include <algorithm>

#include "platform/PictureScale.h"

namespace ringwave {

DeviceImage::DeviceImage(const TCanvas& canvas, TColor background)
    : canvas_(canvas), background_(WordOf(PixelOf(background))) {}

bool DeviceImage::Fit(std::int32_t deviceWidth, std::int32_t deviceHeight) {
  const std::int32_t scale =
      std::min(WholePictureScale(static_cast<double>(deviceWidth) / canvas_.Width()),
               WholePictureScale(static_cast<double>(deviceHeight) / canvas_.Height()));
  const std::int32_t width = std::max(deviceWidth, canvas_.Width() * scale);
  const std::int32_t height = std::max(deviceHeight, canvas_.Height() * scale);
  if (scale == scale_ && width == width_ && height == height_) return false;
  scale_ = scale;
  width_ = width;
  height_ = height;
  words_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background_);
  return true;
}

void DeviceImage::Copy(const PixelRect& block) {
  const auto pixels = canvas_.Pixels();
  const auto canvasWidth = static_cast<std::size_t>(canvas_.Width());
  const auto imageWidth = static_cast<std::size_t>(width_);
  const auto scale = static_cast<std::size_t>(scale_);
  const auto left = static_cast<std::size_t>(block.Left);
  const auto blockWidth = static_cast<std::size_t>(block.Right - block.Left);
  for (auto y = static_cast<std::size_t>(block.Top); y < static_cast<std::size_t>(block.Bottom);
       ++y) {
    const Pixel* from = pixels.data() + y * canvasWidth + left;
    std::uint32_t* row = words_.data() + y * scale * imageWidth + left * scale;
    std::uint32_t* to = row;
    for (std::size_t x = 0; x < blockWidth; ++x) to = std::fill_n(to, scale, WordOf(from[x]));
    // The block's first device row, again for each of the others.
    for (std::size_t copy = 1; copy < scale; ++copy) std::copy(row, to, row + copy * imageWidth);
  }
}

PixelRect DeviceImage::DeviceArea(const PixelRect& block) const {
  return {block.Left * scale_, block.Top * scale_, block.Right * scale_, block.Bottom * scale_};
}

}  // namespace ringwave

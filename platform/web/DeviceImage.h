// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Colour.h"
#include "platform/PictureScale.h"

namespace ringwave::web {

// A canvas's picture at a device's resolution, as a browser's ImageData holds it: the canvas
// stretched over exactly the device pixels its paint box covers, at any ratio, whole or not, above
// or below one, nearest-neighbour by the rule of PictureScale.h; each device pixel the bytes R, G,
// B, A, read as one little-endian word. Plain C++: the backend hands the words to the page.
class DeviceImage {
 public:
  explicit DeviceImage(const TCanvas& canvas);

  // A canvas pixel, 0xFFRRGGBB, as the word that holds it here.
  static constexpr std::uint32_t WordOf(Pixel pixel) {
    return (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
  }

  // Fits the image to the device pixels the paint box covers (at least one a side); the canvas's
  // pixels are to be copied in again. Returns false, changing nothing, when it fits already.
  bool Fit(std::int32_t deviceWidth, std::int32_t deviceHeight);
  // Copies a block of canvas pixels in.
  void Copy(const PixelRect& block);
  // The device pixels that show a block of canvas pixels.
  PixelRect DeviceArea(const PixelRect& block) const;

  std::int32_t Width() const { return across_.DeviceSize; }
  std::int32_t Height() const { return down_.DeviceSize; }
  // Row by row, Width() words a row.
  std::span<const std::uint32_t> Words() const { return words_; }

 private:
  const TCanvas& canvas_;
  PictureScale across_;
  PictureScale down_;
  // The canvas column that each device column shows.
  std::vector<std::int32_t> columns_;
  std::vector<std::uint32_t> words_;
};

}  // namespace ringwave::web

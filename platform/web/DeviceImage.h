// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Colour.h"

namespace ringwave {

// A canvas's picture at a device's resolution, as a browser's ImageData holds it: each canvas pixel
// a whole Scale x Scale block of device pixels (PictureScale.h), each device pixel the bytes R, G,
// B, A, read as one little-endian word. Past the blocks, where the device pixel ratio is
// fractional, lies the window's background. Plain C++: the backend hands the words to the page.
class DeviceImage {
 public:
  DeviceImage(const TCanvas& canvas, TColor background);

  // A canvas pixel, 0xFFRRGGBB, as the word that holds it here.
  static constexpr std::uint32_t WordOf(Pixel pixel) {
    return (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
  }

  // Fits the image to the device pixels the paint box covers: the background everywhere, the
  // canvas's pixels to be copied in again. Below a ratio of 1 the image keeps the canvas's size
  // and the browser shrinks it. Returns false, changing nothing, when it fits already.
  bool Fit(std::int32_t deviceWidth, std::int32_t deviceHeight);
  // Copies a block of canvas pixels in.
  void Copy(const PixelRect& block);
  // The device pixels that show a block of canvas pixels.
  PixelRect DeviceArea(const PixelRect& block) const;

  std::int32_t Scale() const { return scale_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  // Row by row, Width() words a row.
  std::span<const std::uint32_t> Words() const { return words_; }

 private:
  const TCanvas& canvas_;
  std::uint32_t background_;
  std::int32_t scale_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<std::uint32_t> words_;
};

}  // namespace ringwave

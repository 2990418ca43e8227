// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace ringwave::testing {

// A pixel or colour as failure messages show it: 0xAARRGGBB.
std::string Hex(std::uint32_t value);

// Where a picture departs from the expected one, for failure messages: how many pixels differ and
// the first of them, row by row, with both values; empty when the two are equal. Both hold their
// pixels row by row, width pixels a row.
std::string PictureDifference(std::span<const std::uint32_t> shown,
                              std::span<const std::uint32_t> expected, std::int32_t width);

// A picture's size and its pixels, read one by one; Pixel(x, y) for x below Width, y below Height.
struct PictureReader {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::function<std::uint32_t(std::int32_t x, std::int32_t y)> Pixel;
};

// The same for two pictures read so, whatever holds them; a size that differs says so.
std::string FirstDifference(const PictureReader& shown, const PictureReader& expected);

}  // namespace ringwave::testing

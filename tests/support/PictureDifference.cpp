// SPDX-License-Identifier: MIT
#include "tests/support/PictureDifference.h"

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <vector>

namespace ringwave::testing {

// Turns a mismatch between two pictures into one line of text for a failure message.
// FirstDifference settles the sizes, flattens both readers row by row and hands the pixels to
// PictureDifference, which counts the mismatches and names the first by column and row. Equal
// pictures give an empty string.
std::string Hex(std::uint32_t value) {
  std::ostringstream text;
  text << "0x" << std::hex << std::uppercase << std::setw(8) << std::setfill('0') << value;
  return text.str();
}

std::string PictureDifference(std::span<const std::uint32_t> shown,
                              std::span<const std::uint32_t> expected, std::int32_t width) {
  if (shown.size() != expected.size()) {
    return std::to_string(shown.size()) + " pixels instead of " + std::to_string(expected.size());
  }
  // Reads expected as far as shown reaches, so the size check has to come first.
  const auto [first, firstExpected] = std::mismatch(shown.begin(), shown.end(), expected.begin());
  if (first == shown.end()) return {};
  const auto index = first - shown.begin();
  std::int64_t count = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) count += shown[i] != expected[i] ? 1 : 0;
  std::ostringstream text;
  // At width 4, index 6 prints as (2, 1). Empty pictures have returned by now, so a width of 0
  // that goes with them is never divided by.
  text << count << " pixels differ, the first at (" << index % width << ", " << index / width
       << "): " << Hex(*first) << " instead of " << Hex(*firstExpected);
  return text.str();
}

namespace {

std::vector<std::uint32_t> PixelsOf(const PictureReader& picture) {
  std::vector<std::uint32_t> pixels;
  for (std::int32_t y = 0; y < picture.Height; ++y) {
    for (std::int32_t x = 0; x < picture.Width; ++x) pixels.push_back(picture.Pixel(x, y));
  }
  return pixels;
}

}  // namespace

std::string FirstDifference(const PictureReader& shown, const PictureReader& expected) {
  // Compared side by side, since 2 x 3 and 3 x 2 hold equally many pixels.
  if (shown.Width != expected.Width || shown.Height != expected.Height) {
    return std::to_string(shown.Width) + " x " + std::to_string(shown.Height) +
           " pixels instead of " + std::to_string(expected.Width) + " x " +
           std::to_string(expected.Height);
  }
  return PictureDifference(PixelsOf(shown), PixelsOf(expected), shown.Width);
}

}  // namespace ringwave::testing

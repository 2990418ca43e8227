// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/PictureScale.h"

namespace ringwave {
namespace {

// The paint box's side at the scales screens use: 100 % to 300 %, the fractional steps of laptops,
// and a form shrunk to fit a phone.
constexpr std::int32_t Side = 450;
// The last two sides sit one pixel either side of 450, where the ratio is barely off one. At 449
// the blocks must be 449 of width one and a single one of width zero.
constexpr std::int32_t DeviceSides[] = {450, 562, 563, 675, 787, 900, 1350, 352, 300, 449, 451};

TEST(PictureScaleTest, FillsTheDeviceSideWithBlocksThatDifferByAtMostOnePixel) {
  for (const std::int32_t device : DeviceSides) {
    SCOPED_TRACE("device side " + std::to_string(device));
    const PictureScale scale{Side, device};
    EXPECT_EQ(scale.DeviceEdge(0), 0);
    EXPECT_EQ(scale.DeviceEdge(Side), device);
    std::int32_t narrowest = device;
    std::int32_t widest = 0;
    for (std::int32_t pixel = 0; pixel < Side; ++pixel) {
      const std::int32_t width = scale.DeviceSpan(pixel, pixel + 1);
      narrowest = std::min(narrowest, width);
      widest = std::max(widest, width);
    }
    EXPECT_LE(widest - narrowest, 1);
    // The division rounds down: 562 / 450 is 1, so blocks are one or two wide, while any side
    // below 450 gives 0 and lets canvas pixels vanish.
    EXPECT_GE(narrowest, device / Side);
  }
}

TEST(PictureScaleTest, EachDevicePixelShowsTheCanvasPixelWhoseBlockHoldsIt) {
  for (const std::int32_t device : DeviceSides) {
    SCOPED_TRACE("device side " + std::to_string(device));
    const PictureScale scale{Side, device};
    for (std::int32_t pixel = 0; pixel < device; ++pixel) {
      const std::int32_t shown = scale.CanvasPixelAt(pixel);
      ASSERT_GE(shown, 0);
      ASSERT_LT(shown, Side);
      // The block is half-open, from its own edge up to the next one. A canvas pixel with an empty
      // block can't meet both conditions, so a shrunk picture has to skip it.
      ASSERT_LE(scale.DeviceEdge(shown), pixel) << "device pixel " << pixel;
      ASSERT_LT(pixel, scale.DeviceEdge(shown + 1)) << "device pixel " << pixel;
    }
  }
}

TEST(PictureScaleTest, WholeRatiosGiveExactSquareBlocks) {
  for (const std::int32_t ratio : {1, 2, 3}) {
    SCOPED_TRACE("ratio " + std::to_string(ratio));
    const PictureScale scale{Side, Side * ratio};
    for (std::int32_t pixel = 0; pixel <= Side; ++pixel) {
      ASSERT_EQ(scale.DeviceEdge(pixel), pixel * ratio);
    }
  }
}

TEST(PictureScaleTest, SixtyFourBitsKeepLargeSidesExact) {
  // 46341 is the smallest whole number whose square exceeds 2147483647, so multiplying a position
  // by a side no longer fits 32 bits, although 46341 * 3 = 139023 itself does.
  const PictureScale scale{46341, 46341 * 3};
  EXPECT_EQ(scale.DeviceEdge(46340), 46340 * 3);
  EXPECT_EQ(scale.CanvasPixelAt(46341 * 3 - 1), 46340);
}

}  // namespace
}  // namespace ringwave

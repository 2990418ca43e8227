// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ScaledPicture.h"

namespace ringwave {
namespace {

constexpr Pixel Untouched = 0x12345678;

// A canvas whose every pixel has a colour of its own, so that a pixel shown in the wrong place
// shows.
TCanvas DistinctPixels(std::int32_t width, std::int32_t height) {
  TCanvas canvas(width, height, clBlack);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      canvas.Pen.Color = static_cast<TColor>(x + 1 + (y << 8));
      canvas.Rectangle(x, y, x + 1, y + 1);
    }
  }
  return canvas;
}

struct DeviceSize {
  std::int32_t Width;
  std::int32_t Height;
};

// A canvas of 37 x 23 on device sides from below one to whole and fractional ratios, each axis on
// its own.
constexpr DeviceSize DeviceSizes[] = {{37, 23}, {46, 29}, {74, 46}, {111, 23}, {55, 40}, {20, 12}};

std::string NameOf(DeviceSize size) {
  return std::to_string(size.Width) + " x " + std::to_string(size.Height);
}

// Where a device picture departs from the rule inside area and from Untouched outside it, or empty.
std::string FirstFault(const std::vector<Pixel>& device, std::int32_t rowLength,
                       const TCanvas& canvas, const DeviceScale& scale, const PixelRect& area) {
  for (std::int32_t y = 0; y * rowLength < static_cast<std::int32_t>(device.size()); ++y) {
    for (std::int32_t x = 0; x < rowLength; ++x) {
      const bool inside = x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom;
      const Pixel expected =
          inside ? canvas.PixelAt(scale.Across.CanvasPixelAt(x), scale.Down.CanvasPixelAt(y))
                 : Untouched;
      if (device[static_cast<std::size_t>(y * rowLength + x)] != expected) {
        return "device pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
  }
  return "";
}

TEST(CopyScaledTest, EachDevicePixelShowsTheCanvasPixelTheRuleGivesIt) {
  const TCanvas canvas = DistinctPixels(37, 23);
  for (const DeviceSize size : DeviceSizes) {
    SCOPED_TRACE(NameOf(size));
    const DeviceScale scale = DeviceScale::Of(canvas, size.Width, size.Height);
    std::vector<Pixel> device(static_cast<std::size_t>(size.Width * size.Height), Untouched);
    CopyScaled(canvas, {0, 0, 37, 23}, scale, device, size.Width);
    EXPECT_EQ(FirstFault(device, size.Width, canvas, scale, {0, 0, size.Width, size.Height}), "");
  }
}

// A beat's block reaches exactly the device pixels that show it, in a picture whose rows are
// longer than the paint box is wide.
TEST(CopyScaledTest, ABlockWritesExactlyItsDeviceArea) {
  const TCanvas canvas = DistinctPixels(37, 23);
  const PixelRect blocks[] = {{5, 3, 17, 11}, {0, 0, 1, 1}, {36, 22, 37, 23}, {9, 0, 10, 23}};
  for (const DeviceSize size : DeviceSizes) {
    const DeviceScale scale = DeviceScale::Of(canvas, size.Width, size.Height);
    const std::int32_t rowLength = size.Width + 3;
    for (const PixelRect& block : blocks) {
      SCOPED_TRACE(NameOf(size) + ", block from " + std::to_string(block.Left) + ", " +
                   std::to_string(block.Top));
      std::vector<Pixel> device(static_cast<std::size_t>(rowLength * size.Height), Untouched);
      CopyScaled(canvas, block, scale, device, rowLength);
      EXPECT_EQ(FirstFault(device, rowLength, canvas, scale, scale.DeviceArea(block)), "");
    }
  }
}

// The device pixels of the canvas pixels that differ between the two pictures, as one box.
PixelRect DeviceBoxOfChanges(const TCanvas& before, const TCanvas& after,
                             const DeviceScale& scale) {
  PixelRect box;
  for (std::int32_t y = 0; y < after.Height(); ++y) {
    for (std::int32_t x = 0; x < after.Width(); ++x) {
      if (before.PixelAt(x, y) != after.PixelAt(x, y)) {
        box = box.United(scale.DeviceArea({x, y, x + 1, y + 1}));
      }
    }
  }
  return box;
}

// A beat redraws a box of the picture of which only a few runs differ: one pixel, two strips of a
// square, a run across the pixels compared at once, and the box's last pixel. Only their device
// pixels are written, the copy of the picture follows, and the box they make is returned.
TEST(UpdateScaledTest, WritesOnlyThePixelsThatDifferFromTheShownPicture) {
  const TCanvas before = DistinctPixels(37, 23);
  TCanvas after = DistinctPixels(37, 23);
  after.Pen.Color = clWhite;
  after.Brush.Color = clWhite;
  after.Rectangle(3, 2, 4, 3);
  after.Rectangle(6, 8, 7, 15);
  after.Rectangle(20, 8, 21, 15);
  after.Rectangle(12, 17, 33, 18);
  after.Rectangle(34, 19, 35, 20);
  const PixelRect block{2, 1, 35, 20};
  // In a row where nothing changed, inside the block.
  const PixelRect unchanged{30, 5, 31, 6};
  for (const DeviceSize size : DeviceSizes) {
    SCOPED_TRACE(NameOf(size));
    const DeviceScale scale = DeviceScale::Of(before, size.Width, size.Height);
    const std::int32_t rowLength = size.Width + 3;
    std::vector<Pixel> device(static_cast<std::size_t>(rowLength * size.Height), Untouched);
    CopyScaled(before, {0, 0, 37, 23}, scale, device, rowLength);
    const PixelRect mark = scale.DeviceArea(unchanged);
    for (std::int32_t y = mark.Top; y < mark.Bottom; ++y) {
      for (std::int32_t x = mark.Left; x < mark.Right; ++x) {
        device[static_cast<std::size_t>(y * rowLength + x)] = Untouched;
      }
    }
    std::vector<Pixel> shown(before.Pixels().begin(), before.Pixels().end());

    const PixelRect written = UpdateScaled(after, block, scale, shown, device, rowLength);

    EXPECT_EQ(written, DeviceBoxOfChanges(before, after, scale));
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), after.Pixels().begin()));
    for (std::int32_t y = 0; y < size.Height; ++y) {
      for (std::int32_t x = 0; x < rowLength; ++x) {
        const bool marked = x >= mark.Left && x < mark.Right && y >= mark.Top && y < mark.Bottom;
        const Pixel expected =
            marked || x >= size.Width
                ? Untouched
                : after.PixelAt(scale.Across.CanvasPixelAt(x), scale.Down.CanvasPixelAt(y));
        ASSERT_EQ(device[static_cast<std::size_t>(y * rowLength + x)], expected)
            << "device pixel (" << x << ", " << y << ")";
      }
    }
    // Once shown, the same block writes nothing.
    const std::vector<Pixel> kept = device;
    EXPECT_TRUE(UpdateScaled(after, block, scale, shown, device, rowLength).IsEmpty());
    EXPECT_EQ(device, kept);
  }
}

}  // namespace
}  // namespace ringwave

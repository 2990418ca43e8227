// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/web/DeviceImage.h"

namespace ringwave {
namespace {

constexpr TColor Background = 0xF0F0F0;
constexpr TColor Red = 0x0000FF;
constexpr TColor Blue = 0xFF0000;

// A small canvas whose every pixel differs from its neighbours: a red block, a blue one, the
// background, black and white.
TCanvas PatternCanvas() {
  TCanvas canvas(4, 3, Background);
  canvas.Pen.Color = Red;
  canvas.Brush.Color = Red;
  canvas.Rectangle(0, 0, 1, 3);
  canvas.Pen.Color = Blue;
  canvas.Brush.Color = Blue;
  canvas.Rectangle(1, 1, 2, 2);
  canvas.Pen.Color = clBlack;
  canvas.Brush.Color = clBlack;
  canvas.Rectangle(3, 0, 4, 2);
  canvas.Pen.Color = clWhite;
  canvas.Brush.Color = clWhite;
  canvas.Rectangle(2, 2, 4, 3);
  return canvas;
}

// Every device pixel of the image is its canvas pixel's block, or the background past them.
void ExpectShows(const DeviceImage& image, const TCanvas& canvas) {
  const auto scale = image.Scale();
  const auto words = image.Words();
  ASSERT_EQ(words.size(), static_cast<std::size_t>(image.Width() * image.Height()));
  for (std::int32_t y = 0; y < image.Height(); ++y) {
    for (std::int32_t x = 0; x < image.Width(); ++x) {
      const bool inPicture = x < canvas.Width() * scale && y < canvas.Height() * scale;
      const auto expected = DeviceImage::WordOf(inPicture ? canvas.PixelAt(x / scale, y / scale)
                                                          : PixelOf(Background));
      ASSERT_EQ(words[static_cast<std::size_t>(y * image.Width() + x)], expected)
          << "device pixel (" << x << ", " << y << ")";
    }
  }
}

TEST(DeviceImageTest, AWordIsThePixelsBytesInImageDataOrder) {
  const std::uint32_t word = DeviceImage::WordOf(0xFF112233u);
  std::array<unsigned char, 4> bytes{};
  std::memcpy(bytes.data(), &word, sizeof word);  // as the page reads the module's memory
  EXPECT_EQ(bytes, (std::array<unsigned char, 4>{0x11, 0x22, 0x33, 0xFF}));
}

struct FitCase {
  std::int32_t DeviceWidth;
  std::int32_t DeviceHeight;
  std::int32_t Scale;
  std::int32_t Width;
  std::int32_t Height;
};

class DeviceImageFitTest : public testing::TestWithParam<FitCase> {};

TEST_P(DeviceImageFitTest, EachCanvasPixelIsAWholeBlockAndTheStripIsBackground) {
  const FitCase& fit = GetParam();
  const TCanvas canvas = PatternCanvas();
  DeviceImage image(canvas, Background);
  ASSERT_TRUE(image.Fit(fit.DeviceWidth, fit.DeviceHeight));
  EXPECT_EQ(image.Scale(), fit.Scale);
  EXPECT_EQ(image.Width(), fit.Width);
  EXPECT_EQ(image.Height(), fit.Height);
  image.Copy({0, 0, canvas.Width(), canvas.Height()});
  ExpectShows(image, canvas);
}

// The canvas is 4 x 3 pixels; device sizes as ratios of 1, 2, 1.5, 3 by 2, 0.5 and 2.75 give.
INSTANTIATE_TEST_SUITE_P(Ratios, DeviceImageFitTest,
                         testing::Values(FitCase{4, 3, 1, 4, 3}, FitCase{8, 6, 2, 8, 6},
                                         FitCase{6, 5, 1, 6, 5}, FitCase{12, 6, 2, 12, 6},
                                         FitCase{2, 2, 1, 4, 3}, FitCase{11, 8, 2, 11, 8}));

TEST(DeviceImageTest, FittingTheSameSizeAgainChangesNothing) {
  const TCanvas canvas = PatternCanvas();
  DeviceImage image(canvas, Background);
  ASSERT_TRUE(image.Fit(8, 6));
  image.Copy({0, 0, canvas.Width(), canvas.Height()});
  EXPECT_FALSE(image.Fit(8, 6));
  ExpectShows(image, canvas);
  EXPECT_TRUE(image.Fit(4, 3));
  EXPECT_EQ(image.Scale(), 1);
}

TEST(DeviceImageTest, CopyingABlockChangesOnlyItsDeviceArea) {
  TCanvas canvas = PatternCanvas();
  DeviceImage image(canvas, Background);
  ASSERT_TRUE(image.Fit(12, 9));
  image.Copy({0, 0, canvas.Width(), canvas.Height()});
  const TCanvas before = PatternCanvas();

  canvas.Pen.Color = Blue;
  canvas.Brush.Color = Blue;
  canvas.Rectangle(0, 0, 4, 3);  // the whole canvas changes, but only one block is copied
  const PixelRect block{2, 1, 4, 2};
  image.Copy(block);

  const PixelRect area = image.DeviceArea(block);
  EXPECT_EQ(area, (PixelRect{6, 3, 12, 6}));
  const auto words = image.Words();
  for (std::int32_t y = 0; y < image.Height(); ++y) {
    for (std::int32_t x = 0; x < image.Width(); ++x) {
      const bool inArea = x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom;
      const TCanvas& shown = inArea ? canvas : before;
      ASSERT_EQ(words[static_cast<std::size_t>(y * image.Width() + x)],
                DeviceImage::WordOf(shown.PixelAt(x / 3, y / 3)))
          << "device pixel (" << x << ", " << y << ")";
    }
  }
}

}  // namespace
}  // namespace ringwave

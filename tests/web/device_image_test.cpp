// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/web/DeviceImage.h"

namespace ringwave::web {
namespace {

constexpr TColor Red = 0x0000FF;
constexpr TColor Blue = 0xFF0000;

// A small canvas whose every pixel differs from its neighbours: a red block, a blue one, the
// background, black and white.
TCanvas PatternCanvas() {
  TCanvas canvas(4, 3, DefaultWindowColour);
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

// Every device pixel (x, y) of the image shows canvas pixel (columns[x], rows[y]).
void ExpectShows(const DeviceImage& image, const TCanvas& canvas,
                 const std::vector<std::int32_t>& columns, const std::vector<std::int32_t>& rows) {
  ASSERT_EQ(image.Width(), static_cast<std::int32_t>(columns.size()));
  ASSERT_EQ(image.Height(), static_cast<std::int32_t>(rows.size()));
  const auto words = image.Words();
  ASSERT_EQ(words.size(), columns.size() * rows.size());
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < columns.size(); ++x) {
      ASSERT_EQ(words[y * columns.size() + x],
                DeviceImage::WordOf(canvas.PixelAt(columns[x], rows[y])))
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
  const char* Name;
  // Which canvas column each device column shows, and which row each device row: the device
  // size is their count.
  std::vector<std::int32_t> Columns;
  std::vector<std::int32_t> Rows;
};

class DeviceImageFitTest : public testing::TestWithParam<FitCase> {};

// The picture fills the device pixels, each canvas pixel a block whose edges land where the device
// pixel ratio puts them, the wider blocks where the ratio's fraction adds up to a whole pixel.
TEST_P(DeviceImageFitTest, FillsTheDevicePixelsNearestNeighbour) {
  const FitCase& fit = GetParam();
  const TCanvas canvas = PatternCanvas();
  DeviceImage image(canvas);
  ASSERT_TRUE(image.Fit(static_cast<std::int32_t>(fit.Columns.size()),
                        static_cast<std::int32_t>(fit.Rows.size())));
  image.Copy({0, 0, canvas.Width(), canvas.Height()});
  ExpectShows(image, canvas, fit.Columns, fit.Rows);
}

// The canvas is 4 x 3 pixels.
INSTANTIATE_TEST_SUITE_P(
    Ratios, DeviceImageFitTest,
    testing::Values(FitCase{"One", {0, 1, 2, 3}, {0, 1, 2}},
                    FitCase{"Two", {0, 0, 1, 1, 2, 2, 3, 3}, {0, 0, 1, 1, 2, 2}},
                    FitCase{
                        "Three", {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}, {0, 0, 0, 1, 1, 1, 2, 2, 2}},
                    // 1.5 across (6 device pixels), 5/3 down.
                    FitCase{"OneAndAHalf", {0, 0, 1, 2, 2, 3}, {0, 0, 1, 1, 2}},
                    // 1.25 across, 4/3 down.
                    FitCase{"OneAndAQuarter", {0, 0, 1, 2, 3}, {0, 0, 1, 2}},
                    // Below one: a form shrunk to fit a small screen keeps whole canvas pixels.
                    FitCase{"Half", {0, 2}, {0, 1}}, FitCase{"ThreeQuarters", {0, 1, 2}, {0, 1}}),
    [](const auto& instance) { return std::string(instance.param.Name); });

TEST(DeviceImageTest, FittingTheSameSizeAgainChangesNothing) {
  const TCanvas canvas = PatternCanvas();
  DeviceImage image(canvas);
  ASSERT_TRUE(image.Fit(8, 6));
  image.Copy({0, 0, canvas.Width(), canvas.Height()});
  EXPECT_FALSE(image.Fit(8, 6));
  ExpectShows(image, canvas, {0, 0, 1, 1, 2, 2, 3, 3}, {0, 0, 1, 1, 2, 2});
  EXPECT_TRUE(image.Fit(4, 3));
  EXPECT_EQ(image.Width(), 4);
}

TEST(DeviceImageTest, ASizeOfNothingIsOneDevicePixel) {
  const TCanvas canvas = PatternCanvas();
  DeviceImage image(canvas);
  ASSERT_TRUE(image.Fit(0, -3));
  image.Copy({0, 0, canvas.Width(), canvas.Height()});
  ExpectShows(image, canvas, {0}, {0});
}

// At a fractional ratio the block's device area starts and ends where the neighbouring blocks'
// areas do, and nothing outside it changes.
TEST(DeviceImageTest, CopyingABlockChangesOnlyItsDeviceArea) {
  TCanvas canvas = PatternCanvas();
  DeviceImage image(canvas);
  const std::vector<std::int32_t> columns{0, 0, 1, 2, 2, 3};
  const std::vector<std::int32_t> rows{0, 0, 1, 1, 2};
  ASSERT_TRUE(image.Fit(6, 5));
  image.Copy({0, 0, canvas.Width(), canvas.Height()});
  const TCanvas before = PatternCanvas();

  canvas.Pen.Color = Blue;
  canvas.Brush.Color = Blue;
  canvas.Rectangle(0, 0, 4, 3);  // the whole canvas changes, but only one block is copied
  const PixelRect block{2, 1, 4, 2};
  image.Copy(block);

  const PixelRect area = image.DeviceArea(block);
  EXPECT_EQ(area, (PixelRect{3, 2, 6, 4}));
  const auto words = image.Words();
  for (std::int32_t y = 0; y < image.Height(); ++y) {
    for (std::int32_t x = 0; x < image.Width(); ++x) {
      const bool inArea = x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom;
      const TCanvas& shown = inArea ? canvas : before;
      ASSERT_EQ(words[static_cast<std::size_t>(y * image.Width() + x)],
                DeviceImage::WordOf(shown.PixelAt(columns[static_cast<std::size_t>(x)],
                                                  rows[static_cast<std::size_t>(y)])))
          << "device pixel (" << x << ", " << y << ")";
    }
  }
}

}  // namespace
}  // namespace ringwave::web

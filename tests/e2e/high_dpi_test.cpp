// SPDX-License-Identifier: MIT
// Scaled screens: the board stays crisp, every board pixel one whole, uniform block of device
// pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "tests/e2e/BoardPictures.h"
#include "tests/e2e/support/XvfbSession.h"

namespace ringwave::e2e {
namespace {

using namespace std::chrono_literals;

struct ScaleCase {
  const char* Name;
  const char* ScaleFactor;  // QT_SCALE_FACTOR
  double Ratio;
  int Block;  // device pixels a side of one board pixel: the largest whole number within the ratio
};

int Scaled(int length, double ratio) {
  return static_cast<int>(std::lround(length * ratio));
}

class HighDpi : public ::testing::TestWithParam<ScaleCase> {
 protected:
  // Room for the whole window at its scaled design position.
  XvfbSession server_{ScreenSize{.Width = 2800, .Height = 1400}};
};

TEST_P(HighDpi, BoardPixelsAreWholeUniformBlocks) {
  const ScaleCase& scale = GetParam();
  const ReferenceAnimation reference;
  const ProgramUnderTest program(
      server_, {.Program = {}, .Environment = {{"QT_SCALE_FACTOR", scale.ScaleFactor}}});

  const PixelBox client = program.ClientArea();
  EXPECT_NEAR(client.Width, Form1ClientArea.Width * scale.Ratio, 1);
  EXPECT_NEAR(client.Height, Form1ClientArea.Height * scale.Ratio, 1);
  const int side = Scaled(PaintBox1Area.Width, scale.Ratio);
  const PixelBox paintBox{.X = 0, .Y = 0, .Width = side, .Height = side};
  const Image before = program.Screenshot(paintBox);
  const std::uint32_t background = BackgroundOf(program.Screenshot());
  ASSERT_TRUE(before.IsUniform({0, 0, side, side}, background));

  const PixelPoint button = CentreOf(Button1Area);
  program.Click({.X = Scaled(button.X, scale.Ratio), .Y = Scaled(button.Y, scale.Ratio)});
  ASSERT_TRUE(WaitForSnapshot(
      program, paintBox, [&](const Image& picture) { return picture != before; }, 5s));

  const auto watch = WatchScaledSweep([&] { return program.Screenshot(paintBox); }, scale.Block,
                                      background, reference);
  EXPECT_EQ(watch.Fault, "");
  RecordProperty("frames", watch.Frames);
}

INSTANTIATE_TEST_SUITE_P(Scales, HighDpi,
                         ::testing::Values(ScaleCase{"Two", "2", 2.0, 2},
                                           ScaleCase{"OneAndAHalf", "1.5", 1.5, 1}),
                         [](const auto& instance) { return std::string(instance.param.Name); });

}  // namespace
}  // namespace ringwave::e2e

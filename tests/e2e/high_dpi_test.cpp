// SPDX-License-Identifier: MIT
// Scaled screens on X11: the board fills its paint box in device pixels by the scaling rule, pure
// black and white, the press picture first and then the animation.
#include <gtest/gtest.h>

#include "tests/e2e/BoardPictures.h"
#include "tests/e2e/QtScaleFactors.h"
#include "tests/e2e/support/XvfbSession.h"

namespace ringwave::e2e {
namespace {

using namespace std::chrono_literals;

class HighDpi : public ::testing::TestWithParam<QtScale> {
 protected:
  // Room for the whole window at its scaled design position.
  XvfbSession server_{ScreenSize{.Width = 2800, .Height = 1400}};
};

// A fresh program, scaled and holding its first beat, shows the paint box all in the window's
// background; clicked, it shows the pressed board by the rule, then a sweep of the animation.
TEST_P(HighDpi, TheBoardFillsThePaintBoxByTheScalingRule) {
  const QtScale& scale = GetParam();
  const ReferenceAnimation reference;
  const int side = DevicePixels(PaintBox1Area.Width, scale.Ratio);
  const PixelBox paintBox{.X = 0, .Y = 0, .Width = side, .Height = side};
  EnvironmentChanges environment = HeldFirstBeat();
  environment.emplace_back("QT_SCALE_FACTOR", scale.Factor);
  const ProgramUnderTest program(server_, {.Program = {}, .Environment = environment});
  const PixelBox client = program.ClientArea();
  ASSERT_EQ(client.Width, DevicePixels(Form1ClientArea.Width, scale.Ratio));
  ASSERT_EQ(client.Height, DevicePixels(Form1ClientArea.Height, scale.Ratio));
  const PictureSource shot = [&] { return program.Screenshot(paintBox); };
  ASSERT_TRUE(shot().IsUniform({0, 0, side, side}, BackgroundOf(program.Screenshot())));

  const PixelPoint button = CentreOf(Button1Area);
  ASSERT_TRUE(ExpectThePressShowsThePressedBoard(shot, reference, [&] {
    program.Click(
        {.X = DevicePixels(button.X, scale.Ratio), .Y = DevicePixels(button.Y, scale.Ratio)});
  }));
  const ScaledWatch sweep = WatchScaledSweep(shot, reference);
  EXPECT_EQ(sweep.Fault, "");
  RecordProperty("frames", sweep.Frames);
}

INSTANTIATE_TEST_SUITE_P(Scales, HighDpi, ::testing::ValuesIn(QtScales),
                         [](const auto& instance) { return NameOf(instance.param); });

}  // namespace
}  // namespace ringwave::e2e

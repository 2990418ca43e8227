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

// Each try is a fresh program, scaled, that shows the paint box all in the window's background
// and is then clicked; the first try's program goes on to a sweep of the animation.
TEST_P(HighDpi, TheBoardFillsThePaintBoxByTheScalingRule) {
  const QtScale& scale = GetParam();
  const ReferenceAnimation reference;
  const int side = DevicePixels(PaintBox1Area.Width, scale.Ratio);
  const PixelBox paintBox{.X = 0, .Y = 0, .Width = side, .Height = side};
  std::optional<ScaledWatch> sweep;
  ExpectATryCatchesThePressedBoard(reference, 20s, [&](FirstPictureAfterPress& first) {
    const ProgramUnderTest program(
        server_, {.Program = {}, .Environment = {{"QT_SCALE_FACTOR", scale.Factor}}});
    const PixelBox client = program.ClientArea();
    ASSERT_EQ(client.Width, DevicePixels(Form1ClientArea.Width, scale.Ratio));
    ASSERT_EQ(client.Height, DevicePixels(Form1ClientArea.Height, scale.Ratio));
    const Image before = program.Screenshot(paintBox);
    ASSERT_TRUE(before.IsUniform({0, 0, side, side}, BackgroundOf(program.Screenshot())));

    const PixelPoint button = CentreOf(Button1Area);
    program.Click(
        {.X = DevicePixels(button.X, scale.Ratio), .Y = DevicePixels(button.Y, scale.Ratio)});
    const auto shot = WaitForSnapshot(
        program, paintBox, [&](const Image& picture) { return picture != before; }, PressLimit);
    ASSERT_TRUE(shot) << "the paint box did not change after the click";
    TakeScaledPress(
        *shot, [&] { return program.Screenshot(paintBox); }, reference, first, sweep);
  });
  ExpectTheSweepKeptTheRule(sweep);
}

INSTANTIATE_TEST_SUITE_P(Scales, HighDpi, ::testing::ValuesIn(QtScales),
                         [](const auto& instance) { return NameOf(instance.param); });

}  // namespace
}  // namespace ringwave::e2e

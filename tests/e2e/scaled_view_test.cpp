// SPDX-License-Identifier: MIT
// The paint box on Qt's X11 platform without shared memory at a device pixel ratio that is not a
// whole number (ScaledView), in process, against an Xvfb of the test's own: the first paint and the
// press's repaint reach the screen, the picture filling the paint box's device pixels by the
// scaling rule.
#include <gtest/gtest.h>

#include <QRegion>
#include <QTest>
#include <QTransform>
#include <QWidget>
#include <string>

#include "app/Form1.h"
#include "tests/board/CanvasReading.h"
#include "tests/e2e/BoardPictures.h"
#include "tests/e2e/InProcessQt.h"
#include "tests/e2e/QtScaleFactors.h"
#include "tests/e2e/support/XConnection.h"

namespace ringwave::e2e {
namespace {

// One of the scales whose ratio is no whole number.
constexpr const QtScale& Scale = QtScales[1];
// A paint takes milliseconds; the limit is for a busy machine.
constexpr int PaintLimitMs = 10000;

// Form1 shown scaled (InProcessForm1). Its beat clock holds after the press (main sets
// RINGWAVE_HOLD_FIRST_BEAT_MS), so the canvas is the pressed board all the while the test waits for
// the press's paint.
class ScaledViewTest : public InProcessForm1 {
 protected:
  void SetUp() override {
    InProcessForm1::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(box->devicePixelRatioF(), Scale.Ratio);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FaultOnScreen().empty(); }, PaintLimitMs))
        << "the paint box never showed its canvas: " << FaultOnScreen();
  }

  // The paint box's device pixels on the screen, as Qt maps the widget to its window's buffer.
  PixelBox OnScreenArea() const {
    const QRect inWindow(box->mapTo(window, QPoint(0, 0)), box->size());
    const QRect device =
        QTransform::fromScale(Scale.Ratio, Scale.Ratio).map(QRegion(inWindow)).boundingRect();
    const PixelBox windowArea = observer.ScreenArea(window->winId());
    return {windowArea.X + device.x(), windowArea.Y + device.y(), device.width(), device.height()};
  }

  // Where the screen departs from the canvas scaled by the rule; empty where it does not.
  std::string FaultOnScreen() const {
    const Image shown = observer.Capture(OnScreenArea());
    return testing::ScalingRuleFault(ReaderOf(shown), testing::ReaderOf(form->PaintBox1->Canvas));
  }
};

// The press's repaint is the first the view is asked for; the screen must show it, by the rule,
// before the clock's hold ends.
TEST_F(ScaledViewTest, ThePressPaintsThePressedBoardByTheRule) {
  const ReferenceAnimation reference;
  form->Button1->Click();
  ASSERT_EQ(PictureOf(form->PaintBox1->Canvas), reference.PressedBoard());
  EXPECT_TRUE(QTest::qWaitFor([&] { return FaultOnScreen().empty(); }, PaintLimitMs))
      << FaultOnScreen();
  EXPECT_EQ(PictureOf(form->PaintBox1->Canvas), reference.PressedBoard())
      << "the canvas moved on during the hold";
}

}  // namespace
}  // namespace ringwave::e2e

int main(int argc, char** argv) {
  ringwave::e2e::EnvironmentChanges environment = ringwave::e2e::HeldFirstBeat();
  environment.emplace_back("QT_SCALE_FACTOR", ringwave::e2e::Scale.Factor);
  // With shared memory the X11 view scales the picture itself; ScaledView serves the rest.
  environment.emplace_back("QT_XCB_NO_MITSHM", "1");
  return ringwave::e2e::RunInProcessOnXvfb(argc, argv, environment);
}

// SPDX-License-Identifier: MIT
// The site in headless Chromium, reached as a user's browser reaches it: the page's layout, roles
// and console as the browser knows them, real clicks and keys, and screenshots of what the page
// shows, judged against the program's own main window run headless.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "app/HeadlessForm1.h"
#include "tests/e2e/AnimationWatch.h"
#include "tests/support/ThrowingHandlers.h"
#include "tests/web/support/WebPage.h"

namespace ringwave::web {
namespace {

using namespace std::chrono_literals;
using e2e::BeatsPerSecond;

// The window's background, as the paint box holds it before the first press.
std::uint32_t Background() {
  const HeadlessForm1 run;
  return run.Canvas().PixelAt(0, 0);
}

// How many beats of the animation may have gone by when the first screenshot after a press comes:
// a quarter of a second, a fraction of the first sweep.
constexpr std::int64_t FirstBeatsAfterAPress = 16;

// The browser draws the focused button's ring outside it, a few CSS pixels wide.
constexpr int FocusRingWidth = 4;
constexpr PixelBox ButtonWithFocusRing{.X = Button1Area.X - FocusRingWidth,
                                       .Y = Button1Area.Y - FocusRingWidth,
                                       .Width = Button1Area.Width + 2 * FocusRingWidth,
                                       .Height = Button1Area.Height + 2 * FocusRingWidth};

TEST_F(WebPage, IsForm1WithItsPaintBoxAndButtonInPlaceAndTheBackgroundBeforeThePress) {
  EXPECT_EQ(browser_.Title(), "Form1");
  const PixelBox form = Form();
  EXPECT_EQ(form.Width, Form1ClientArea.Width);
  EXPECT_EQ(form.Height, Form1ClientArea.Height);
  EXPECT_EQ(browser_.Rect("PaintBox1"), OnPage(PaintBox1Area, form));
  EXPECT_EQ(browser_.Rect("Button1"), OnPage(Button1Area, form));

  // The whole client area in the window's background but for the button and its focus ring, the
  // paint box included while nothing is pressed.
  const std::uint32_t background = Background();
  const Image client =
      browser_.Screenshot(OnPage({0, 0, Form1ClientArea.Width, Form1ClientArea.Height}, form));
  ASSERT_EQ(client.Width(), Form1ClientArea.Width);
  for (int y = 0; y < client.Height(); ++y) {
    for (int x = 0; x < client.Width(); ++x) {
      if (ButtonWithFocusRing.Contains({x, y})) continue;
      ASSERT_EQ(client.At(x, y), background)
          << "client pixel (" << x << ", " << y << ") is " << e2e::Hex(client.At(x, y))
          << ", the background " << e2e::Hex(background);
    }
  }
}

TEST_F(WebPage, CanvasAndButtonHaveTheirRolesAndNames) {
  // ARIA 1.3 calls role="img" "image"; Chromium reports the new name.
  EXPECT_TRUE(browser_.Role("PaintBox1") == "img" || browser_.Role("PaintBox1") == "image")
      << browser_.Role("PaintBox1");
  EXPECT_EQ(browser_.Label("PaintBox1"), "PaintBox1");
  EXPECT_EQ(browser_.Role("Button1"), "button");
  EXPECT_EQ(browser_.Label("Button1"), "Button1");
}

// The canvas's description says what it shows, as assistive technology reads it: empty before the
// first press, the moving board after it.
TEST_F(WebPage, CanvasSaysWhatItShowsBeforeAndAfterThePress) {
  EXPECT_EQ(browser_.Description("PaintBox1"), "empty");
  EXPECT_EQ(browser_.Description("Button1"), "");
  const ReferenceAnimation reference;
  Click(reference);
  EXPECT_EQ(browser_.Description("PaintBox1"), "a 9 by 9 board whose squares slide ring by ring");
}

// A press shows at once in the browser too, but a WebDriver click returns a few beats after the
// page has taken it, later than the pressed board stands (one beat): the first picture after the
// click is the headless backend's own, pixel for pixel, of one of the first beats.
TEST_F(WebPage, ClickPaintsTheBoardThatTheHeadlessBackendPaints) {
  const ReferenceAnimation reference;
  const auto beat = Click(reference);
  RecordProperty("first_beat", static_cast<int>(beat));
  EXPECT_LT(beat, FirstBeatsAfterAPress);
}

TEST_F(WebPage, WatchedForTwelveSecondsKeepsTheCellRuleAndTurnsRightDownLeftUp) {
  const auto frames = WatchFromClick(12s);
  EXPECT_EQ(e2e::FaultsIn(frames), "");
  // Twelve seconds hold nine quarter turns; five must show even if screenshots are slow.
  EXPECT_EQ(e2e::TurnFault(e2e::CentreMoves(frames), 5), "");
  RecordProperty("frames", static_cast<int>(frames.size()));
}

struct KeyCase {
  const char* Name;
  const char* Key;
};

class KeyPress : public WebPage, public ::testing::WithParamInterface<KeyCase> {};

// The button has the focus, or takes it from the keyboard, shows it, and the key presses it: first
// to start the pattern, then in the middle of a left sweep, when a restart cannot be mistaken for
// the animation going on, to start it over.
TEST_P(KeyPress, OnTheFocusedButtonStartsThePatternOver) {
  const ReferenceAnimation reference;
  // The page may give the button the focus itself, as the desktop program does; otherwise a user
  // tabs to it.
  if (browser_.Focused().Id != "Button1") browser_.PressKey("Tab");
  const auto focus = browser_.Focused();
  ASSERT_EQ(focus.Id, "Button1");
  EXPECT_TRUE(focus.Visible) << "the focused button does not show its focus";

  EXPECT_LT(Press(reference, [&] { browser_.PressKey(GetParam().Key); }), FirstBeatsAfterAPress);
  const auto paintBox = PaintBox();
  // Beats 151 to 233 of the first turn are its left sweep.
  const auto inLeftSweep = e2e::WaitForSnapshot(
      paintBox,
      [&](const Image& picture) {
        const auto place = reference.Find(picture);
        return place && place->FirstBeat >= 180 && place->LastBeat <= 233;
      },
      30s);
  ASSERT_TRUE(inLeftSweep) << "the animation never showed its left sweep";

  // The animation never goes back: a picture of its first beats after one of its left sweep is a
  // restart, seen a few beats late as after a click.
  browser_.PressKey(GetParam().Key);
  const auto restarted = e2e::WaitForSnapshot(
      paintBox,
      [&](const Image& picture) {
        const auto place = reference.Find(picture);
        return place && place->FirstBeat < FirstBeatsAfterAPress;
      },
      e2e::PressLimit);
  ASSERT_TRUE(restarted) << "the key did not start the pattern over";
  EXPECT_EQ(browser_.Focused().Id, "Button1");

  // The restarted animation's first sweep goes right again; only frames of its first second count.
  const auto frames = e2e::WatchAnimation(paintBox, reference, 1s, 0);
  std::vector<WatchedFrame> firstSecond;
  for (const auto& frame : frames) {
    EXPECT_TRUE(frame.Reading.Holds()) << frame.Reading.Fault;
    if (frame.Taken - restarted->Taken < 1s) firstSecond.push_back(frame);
  }
  EXPECT_EQ(e2e::CentreMoves(firstSecond),
            std::vector<std::optional<e2e::Direction>>{e2e::Direction::Right});
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyPress,
                         ::testing::Values(KeyCase{"Space", "Space"}, KeyCase{"Enter", "Enter"}),
                         [](const auto& instance) { return std::string(instance.param.Name); });

struct HidingCase {
  const char* Name;
  const char* How;  // BrowserSession::Hide
  bool Frozen;      // the page's timers stop meanwhile
};

class Hiding : public WebPage, public ::testing::WithParamInterface<HidingCase> {};

// Headless Chromium runs a background tab's timers on; a frozen page's stop, as a throttled tab's
// do. Either way every picture after it is a frame of the animation, which goes on from where it
// was: beats missed while frozen merge into one, they do not come in a burst.
TEST_P(Hiding, AfterThePageIsShownAgainEveryPictureIsAFrameOfTheAnimation) {
  const auto hidden = 2s;
  const ReferenceAnimation reference;
  const auto paintBox = PaintBox();
  const auto before = e2e::WatchAnimation(paintBox, reference, 500ms, Click(reference));
  EXPECT_EQ(e2e::FaultsIn(before), "");
  ASSERT_TRUE(before.back().Beat);

  browser_.Hide(GetParam().How);
  const auto hiddenAt = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(hidden);
  const auto shownAt = std::chrono::steady_clock::now();
  EXPECT_EQ(browser_.Show(), "hidden,visible") << "what the page saw of being hidden";

  const auto after = e2e::WatchAnimation(paintBox, reference, 1s, before.back().Beat->FirstBeat);
  EXPECT_EQ(e2e::FaultsIn(after), "");
  ASSERT_TRUE(after.front().Beat);
  ASSERT_TRUE(after.back().Beat);
  const std::chrono::duration<double> elapsed = after.front().Taken - before.back().Taken;
  const auto beats = after.front().Beat->FirstBeat - before.back().Beat->FirstBeat;
  RecordProperty("beats_across", static_cast<int>(beats));
  if (GetParam().Frozen) {
    // Catching up would have the animation as far on as if it had never stopped.
    const std::chrono::duration<double> frozen = shownAt - hiddenAt;
    EXPECT_LT(static_cast<double>(beats), BeatsPerSecond * (elapsed.count() - frozen.count() / 2))
        << "the beats missed while frozen came after it";
  } else {
    EXPECT_GT(static_cast<double>(beats), 0.5 * BeatsPerSecond * elapsed.count());
  }
  // And it goes on while shown: as many beats as the watch took, at half speed or better.
  const std::chrono::duration<double> watched = after.back().Taken - after.front().Taken;
  const auto beatsWatched = after.back().Beat->FirstBeat - after.front().Beat->FirstBeat;
  EXPECT_GT(beatsWatched, 0);
  EXPECT_GE(static_cast<double>(beatsWatched), 0.5 * BeatsPerSecond * watched.count());
}

INSTANTIATE_TEST_SUITE_P(Ways, Hiding,
                         ::testing::Values(HidingCase{"BackgroundTab", "tab", false},
                                           HidingCase{"Frozen", "frozen", true}),
                         [](const auto& instance) { return std::string(instance.param.Name); });

struct RatioCase {
  const char* Name;
  double Ratio;
  int Block;  // device pixels a side of one board pixel: the largest whole number within the ratio
};

// A browser on a screen of that ratio, as a high-DPI screen is.
class PixelRatio : public WebPage, public ::testing::WithParamInterface<RatioCase> {
 protected:
  PixelRatio() : WebPage(GetParam().Ratio) {}
};

TEST_P(PixelRatio, BoardPixelsAreWholeUniformBlocks) {
  const RatioCase& ratio = GetParam();
  const ReferenceAnimation reference;
  const PixelBox form = Form();
  // The layout is in CSS pixels, whatever the ratio.
  EXPECT_EQ(browser_.Rect("PaintBox1"), OnPage(PaintBox1Area, form));

  const auto paintBox = PaintBox();
  const Image before = paintBox();
  const int side = static_cast<int>(std::lround(PaintBox1Area.Width * ratio.Ratio));
  ASSERT_EQ(before.Width(), side);
  const std::uint32_t background = Background();
  ASSERT_TRUE(before.IsUniform({0, 0, side, side}, background));

  browser_.Click("Button1");
  ASSERT_TRUE(e2e::WaitForSnapshot(
      paintBox, [&](const Image& picture) { return picture != before; }, e2e::PressLimit));

  const auto watch = e2e::WatchScaledSweep(paintBox, ratio.Block, background, reference);
  EXPECT_EQ(watch.Fault, "");
  RecordProperty("frames", watch.Frames);
}

INSTANTIATE_TEST_SUITE_P(Ratios, PixelRatio,
                         ::testing::Values(RatioCase{"Two", 2.0, 2},
                                           RatioCase{"OneAndAHalf", 1.5, 1}),
                         [](const auto& instance) { return std::string(instance.param.Name); });

bool IsBlack(const Image& picture, int x, int y) {
  return (picture.At(x, y) & 0xFFFFFFu) == 0;
}

// The form whose handlers throw, on the web backend in a page of its own: each error is reported on
// the page and in the console, and the beat goes on meanwhile, every handler's block drawn, the
// failing ones' included.
TEST(ThrowingHandler, IsReportedOnThePageAndInTheConsoleWhileTheBeatGoesOn) {
  using testing::BlockStride;
  using testing::LastTick;
  BrowserSession browser(TestPagesFromEnvironment());
  browser.Open("faulty.html");
  const PixelBox paintBox = browser.Rect("PaintBox1");
  browser.Click("Button1");

  // The handlers take a fraction of a second; the limit is for a busy machine.
  std::optional<std::string> report;
  Image picture;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  do {
    report = browser.Text("ErrorReport");
    picture = browser.Screenshot(paintBox);
  } while (!(report && IsBlack(picture, LastTick * BlockStride + 1, 1) &&
             IsBlack(picture, LastTick * BlockStride + 1, 21)) &&
           std::chrono::steady_clock::now() < deadline);

  ASSERT_TRUE(report) << "no report of the failed click on the page";
  EXPECT_NE(report->find("Button1Click: the button failed"), std::string::npos) << *report;
  EXPECT_EQ(testing::DrawingFault([&](int x, int y) { return IsBlack(picture, x, y); }), "");

  // Both errors in the console, and no other.
  const std::vector<std::string> expected{"ringwave: Button1Click: the button failed",
                                          "ringwave: Timer2Timer: tick 3 failed"};
  std::vector<bool> seen(expected.size(), false);
  for (const auto& message : browser.Console()) {
    if (!message.starts_with("SEVERE")) continue;
    bool known = false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (message.find(expected[i]) == std::string::npos) continue;
      seen[i] = true;
      known = true;
    }
    EXPECT_TRUE(known) << message;
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(seen[i]) << "no console error " << expected[i];
  }
}

}  // namespace
}  // namespace ringwave::web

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
#include "tests/web/support/ScaledPaintBox.h"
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

// A WebDriver click returns a few beats after the page has taken it, later than the pressed board
// stands (one beat): the page's module holds its first beat, and the first picture after the click
// is the headless backend's own pressed board, pixel for pixel.
class HeldPage : public WebPage {
 protected:
  HeldPage() : WebPage({}, FirstBeat::Held) {}
};

TEST_F(HeldPage, ClickPaintsThePressedBoardThatTheHeadlessBackendPaints) {
  const ReferenceAnimation reference;
  e2e::ExpectThePressShowsThePressedBoard(PaintBox(), reference,
                                          [&] { browser_.Click("Button1"); });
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

class KeyPress : public HeldPage, public ::testing::WithParamInterface<KeyCase> {};

// The button has the focus, or takes it from the keyboard, shows it, and the key presses it: first
// to start the pattern, showing the pressed board, then in the middle of a left sweep, when a
// restart cannot be mistaken for the animation going on, to start it over.
TEST_P(KeyPress, OnTheFocusedButtonStartsThePatternOver) {
  const ReferenceAnimation reference;
  // The page may give the button the focus itself, as the desktop program does; otherwise a user
  // tabs to it.
  if (browser_.Focused().Id != "Button1") browser_.PressKey("Tab");
  const auto focus = browser_.Focused();
  ASSERT_EQ(focus.Id, "Button1");
  EXPECT_TRUE(focus.Visible) << "the focused button does not show its focus";

  const auto paintBox = PaintBox();
  ASSERT_TRUE(e2e::ExpectThePressShowsThePressedBoard(paintBox, reference,
                                                      [&] { browser_.PressKey(GetParam().Key); }));
  // Beats 151 to 233 of the first turn are its left sweep.
  const auto inLeftSweep = e2e::WaitForSnapshot(
      paintBox,
      [&](const Image& picture) {
        const auto place = reference.Find(picture);
        return place && place->FirstBeat >= 180 && place->LastBeat <= 233;
      },
      30s);
  ASSERT_TRUE(inLeftSweep) << "the animation never showed its left sweep";
  const auto leftSweepBeat = reference.Find(inLeftSweep->Picture)->FirstBeat;

  // The animation never goes back: a picture of a beat before the one of its left sweep is a
  // restart, seen a few beats late as after a click (the clock is awake, and holds nothing).
  browser_.PressKey(GetParam().Key);
  const auto restarted = e2e::WaitForSnapshot(
      paintBox,
      [&](const Image& picture) {
        const auto place = reference.Find(picture);
        return place && place->LastBeat < leftSweepBeat;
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
// do. Either way nothing is put on the canvas while the page is hidden, and every picture after it
// is a frame of the animation, which goes on from where it was: behind another tab the board
// went on meanwhile, and a picture left as it was, with only the later beats' blocks put on it,
// is no frame; beats missed while frozen merge into one, they do not come in a burst.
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
  EXPECT_EQ(browser_.Show(), "hidden,visible")
      << "what the page saw of being hidden, \"put\" where a canvas was put on meanwhile";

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

// Wide enough for the window at its own size with its frame and some of the desktop beside it.
constexpr int RoomForTheWindow = Form1ClientArea.Width + 50;

// Beats of the animation that the screen tests know: the watch after the press, however slow its
// screenshots.
constexpr std::int64_t ScaledBeats = 5 * static_cast<std::int64_t>(BeatsPerSecond);
constexpr std::int64_t HalfASecond = static_cast<std::int64_t>(BeatsPerSecond) / 2;

struct ScreenCase {
  const char* Name;
  BrowserScreen Screen;
};

class Screens : public WebPage, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  Screens() : WebPage(GetParam().Screen, FirstBeat::Held) {}
};

// On every screen the whole window shows and nothing scrolls sideways, the form at its own size
// where it fits and shrunk by one factor where it does not; the canvas covers its device pixels
// one to one. After a press (a tap on a phone) the board fills the paint box: the device pixels it
// covers hold only black and white, and every one of them is the headless backend's pressed board
// stretched by the rule the backend draws with (the page's first beat held), and every picture
// after it a frame of the animation so stretched, until half a second of beats has gone by.
TEST_P(Screens, TheFormFitsAndTheBoardFillsItsPaintBox) {
  const BrowserScreen& screen = GetParam().Screen;
  const PageMetrics page = browser_.Metrics();
  EXPECT_EQ(page.PixelRatio, screen.PixelRatio);
  EXPECT_LE(page.ScrollWidth, page.ViewportWidth) << "the page scrolls sideways";
  const PageBox form = browser_.Box("Form1");
  EXPECT_GE(form.X, 0);
  EXPECT_LE(form.X + form.Width, page.ViewportWidth);
  // What the form is shown at: its own size where the viewport has room, less otherwise.
  const double scale = form.Width / Form1ClientArea.Width;
  EXPECT_LE(scale, 1);
  if (page.ViewportWidth >= RoomForTheWindow) {
    EXPECT_EQ(scale, 1);
  }
  EXPECT_NEAR(form.Height, Form1ClientArea.Height * scale, 1);
  const PageBox paintBox = browser_.Box("PaintBox1");
  EXPECT_NEAR(paintBox.Width, PaintBox1Area.Width * scale, 1);
  const PageBox button = browser_.Box("Button1");
  EXPECT_NEAR(button.X - form.X, Button1Area.X * scale, 1);
  EXPECT_NEAR(button.Y - form.Y, Button1Area.Y * scale, 1);
  RecordProperty("form_scale", std::to_string(scale));

  const auto [deviceWidth, deviceHeight] = browser_.CanvasSize("PaintBox1");
  // To a CSS pixel: an emulated phone lays the box on whole CSS pixels.
  EXPECT_NEAR(deviceWidth, paintBox.Width * page.PixelRatio, page.PixelRatio);
  EXPECT_NEAR(deviceHeight, paintBox.Height * page.PixelRatio, page.PixelRatio);

  // The paint box, and a little of the form beyond it to its right and below it.
  const PageBox around{
      .X = paintBox.X, .Y = paintBox.Y, .Width = paintBox.Width + 2, .Height = paintBox.Height + 2};
  const e2e::PictureSource shot = [&] { return browser_.Screenshot(around); };
  // The board in each screenshot; the first after the press must be the pressed board by the rule.
  BoardOnScreen board;
  const e2e::PictureSource boardShot = [&] {
    board = FindBoard(shot());
    return board.Board;
  };
  const auto pressed =
      e2e::ExpectThePressShowsThePressedBoard(boardShot, ReferenceAnimation(), [&] {
        if (screen.Phone) {
          browser_.Tap("Button1");
        } else {
          browser_.Click("Button1");
        }
      });
  ASSERT_TRUE(pressed);
  ASSERT_EQ(board.Fault, "");
  EXPECT_EQ(board.Area.Width, deviceWidth);
  EXPECT_EQ(board.Area.Height, deviceHeight);
  const ScaledAnimation reference(deviceWidth, deviceHeight, ScaledBeats);
  RecordProperty("board_share",
                 std::to_string(static_cast<double>(board.Area.Width) * board.Area.Height /
                                (static_cast<double>(deviceWidth) * deviceHeight)));

  // However slow each screenshot is, the watch goes on for three more pictures and until the
  // animation has gone half a second on (32 beats), and a board that stops moving fails at the
  // deadline.
  std::int64_t last = 0;
  int frames = 0;
  const auto deadline = pressed->Taken + e2e::PressHold + 20s;
  while (frames < 3 || last < HalfASecond) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline)
        << "the animation stopped at beat " << last;
    const BoardOnScreen later = FindBoard(shot());
    ASSERT_EQ(later.Fault, "");
    const auto laterBeat = reference.Find(later.Board, last);
    ASSERT_TRUE(laterBeat) << "a picture after beat " << last << " is no later frame";
    last = *laterBeat;
    ++frames;
  }
  RecordProperty("frames", frames);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Screens,
    ::testing::Values(ScreenCase{"OneAndAQuarter", {.PixelRatio = 1.25}},
                      ScreenCase{"OneAndAHalf", {.PixelRatio = 1.5}},
                      ScreenCase{"Two", {.PixelRatio = 2}}, ScreenCase{"Three", {.PixelRatio = 3}},
                      ScreenCase{"Phone",
                                 {.PixelRatio = 3, .Width = 390, .Height = 844, .Phone = true}},
                      ScreenCase{"NarrowWindow", {.PixelRatio = 1, .Width = 500, .Height = 800}}),
    [](const auto& instance) { return std::string(instance.param.Name); });

// Zoomed while the pattern runs, on a screen wide enough for the form at each zoom: the device
// pixel ratio changes, and the picture is put again at the new size, the canvas's backing store
// the paint box's new device pixels, which the board covers in black and white, a frame of the
// animation read at each board pixel's centre; and back at its own size. DevTools' device metrics
// override zooms here, the one way to change the ratio of a running headless Chromium; at a
// fractional zoom its compositor scales the canvas once more, by a pixel or two (the screens above
// check the rule itself at fractional ratios, pixel for pixel).
class Zoomed : public WebPage {
 protected:
  Zoomed() : WebPage({.PixelRatio = 1, .Width = 1600, .Height = 1500}) {}
};

TEST_F(Zoomed, ThePictureIsPutAgainAtItsNewSize) {
  const ReferenceAnimation reference;
  std::int64_t beat = Click(reference);
  for (const double zoom : {2.0, 1.0}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    browser_.Zoom(zoom);
    const PageBox paintBox = browser_.Box("PaintBox1");
    const int side = static_cast<int>(std::lround(paintBox.Width * zoom));
    const auto deadline = std::chrono::steady_clock::now() + StartLimit;
    while (browser_.CanvasSize("PaintBox1") != std::pair{side, side}) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline)
          << "the canvas is still " << browser_.CanvasSize("PaintBox1").first << " pixels wide";
      // Asked without a pause, the page would have no time to render, and so no resize to tell.
      std::this_thread::sleep_for(20ms);
    }
    const BoardOnScreen board =
        FindBoard(browser_.Screenshot(PageBox{.X = paintBox.X,
                                              .Y = paintBox.Y,
                                              .Width = paintBox.Width + 2,
                                              .Height = paintBox.Height + 2}));
    ASSERT_EQ(board.Fault, "");
    EXPECT_EQ(board.Area.Width, side);
    EXPECT_EQ(board.Area.Height, side);
    const Image read = e2e::ReadByTheRule(board.Board).Board;
    const auto shown = reference.Find(read, beat);
    ASSERT_TRUE(shown) << "no later frame of the animation: " << e2e::ReadPaintBox(read).Fault;
    beat = shown->FirstBeat;
  }
}

// How a start fails: the server sends a file wrongly, the browser has no WebAssembly, or the page
// is opened from a file.
enum class StartFault { Served, NoWebAssembly, FromFile };

struct StartFailureCase {
  const char* Name;
  StartFault Fault;
  const char* File;  // BrowserSession::Fault, for a file served wrongly
  const char* How;
  // What the message says went wrong, and what it says to do.
  const char* Happened;
  const char* ToDo;
};

class StartFailure : public ::testing::TestWithParam<StartFailureCase> {};

// Words of Emscripten's own messages, and of the runtime's, which mean nothing to a visitor.
constexpr const char* ForDevelopers[] = {"ASSERTIONS",   "both async and sync", "Aborted",
                                         "RuntimeError", "wasm streaming",      "undefined"};

// The page says once, in a short message of its own, what went wrong and what to do, and the form
// stays on the page with its button not ready.
TEST_P(StartFailure, LeavesOneMessageInPlainWords) {
  const StartFailureCase& failure = GetParam();
  BrowserSession browser;
  switch (failure.Fault) {
    case StartFault::Served:
      browser.Fault(failure.File, failure.How);
      break;
    case StartFault::NoWebAssembly:
      browser.WithoutWebAssembly();
      break;
    case StartFault::FromFile:
      break;
  }
  if (failure.Fault == StartFault::FromFile) {
    browser.OpenFile();
  } else {
    browser.Open();
  }
  std::string message;
  const auto deadline = std::chrono::steady_clock::now() + StartLimit;
  while ((message = browser.Text("StartFailure").value_or("")).empty()) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no message on the page";
  }
  RecordProperty("message", message);
  EXPECT_NE(message.find(failure.Happened), std::string::npos) << message;
  EXPECT_NE(message.find(failure.ToDo), std::string::npos) << message;
  EXPECT_TRUE(browser.Disabled("Button1"));

  // Whatever else the start does meanwhile, nothing more is said on the page.
  const auto watchEnd = std::chrono::steady_clock::now() + 1s;
  do {
    const std::string text = browser.PageText();
    const auto first = text.find(message);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(message, first + 1), std::string::npos) << "the message shows twice";
    EXPECT_EQ(browser.Text("ErrorReport"), std::nullopt);
    for (const char* words : ForDevelopers) {
      EXPECT_EQ(text.find(words), std::string::npos) << text;
    }
  } while (std::chrono::steady_clock::now() < watchEnd && !HasFailure());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StartFailure,
    ::testing::Values(
        StartFailureCase{"ScriptMissing", StartFault::Served, "ringwave.js", "missing",
                         "ringwave.js, is missing", "Put it back beside this page"},
        StartFailureCase{"ScriptAsText", StartFault::Served, "ringwave.js", "type text/plain",
                         "sends its script, ringwave.js, as text/plain",
                         "send .js files as text/javascript"},
        StartFailureCase{"ModuleMissing", StartFault::Served, "ringwave.wasm", "missing",
                         "ringwave.wasm, is missing", "Put it back beside this page"},
        StartFailureCase{"ModuleBroken", StartFault::Served, "ringwave.wasm", "broken",
                         "ringwave.wasm, is damaged", "Copy it to the server again"},
        StartFailureCase{"NoWebAssembly", StartFault::NoWebAssembly, "", "", "it needs WebAssembly",
                         "Open the page in a current browser"},
        StartFailureCase{"OpenedFromAFile", StartFault::FromFile, "", "",
                         "cannot start from a file", "python3 -m http.server"}),
    [](const auto& instance) { return std::string(instance.param.Name); });

// Sent as anything but application/wasm, the module cannot be compiled as it streams in; the page
// compiles it once it has all of it, and says nothing in the console.
TEST(ModuleOfAnotherType, RunsWithoutAnErrorInTheConsole) {
  BrowserSession browser;
  browser.Fault("ringwave.wasm", "type application/octet-stream");
  browser.Open();
  ASSERT_TRUE(browser.WaitUntilEnabled("Button1", StartLimit));
  const PixelBox paintBox = browser.Rect("PaintBox1");
  const e2e::PictureSource shot = [&] { return browser.Screenshot(paintBox); };
  const Image before = shot();
  browser.Click("Button1");
  const auto pressed = e2e::WaitForSnapshot(
      shot, [&](const Image& picture) { return picture != before; }, e2e::PressLimit);
  ASSERT_TRUE(pressed) << "the press did not show";
  EXPECT_TRUE(ReferenceAnimation().Find(pressed->Picture)) << "no frame of the animation";
  for (const auto& message : browser.Console()) {
    EXPECT_FALSE(message.starts_with("SEVERE") || message.starts_with("WARNING")) << message;
  }
}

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
  ASSERT_TRUE(browser.WaitUntilEnabled("Button1", StartLimit));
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

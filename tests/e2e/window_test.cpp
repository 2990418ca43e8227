// SPDX-License-Identifier: MIT
// The main window as the X server shows it: start-up, presses by mouse and keyboard, closing.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <thread>

#include "tests/e2e/BoardPictures.h"
#include "tests/e2e/support/XvfbSession.h"

namespace ringwave::e2e {
namespace {

using namespace std::chrono_literals;

class RealWindow : public ::testing::Test {
 protected:
  // Presses the button in a fresh program that holds its first beat and checks that the first new
  // picture of the paint box is, pixel for pixel, the board that the main window paints on a press.
  void ExpectPressPaintsPressedBoard(const std::function<void(const ProgramUnderTest&)>& press) {
    static const ReferenceAnimation reference;
    const ProgramUnderTest program(server_, {.Program = {}, .Environment = HeldFirstBeat()});
    ExpectThePressShowsThePressedBoard([&] { return program.Screenshot(PaintBox1Area); }, reference,
                                       [&] { press(program); });
  }

  XvfbSession server_;
};

TEST_F(RealWindow, StartsWithOneTopLevelWindowAtItsDesignPlace) {
  const ProgramUnderTest program(server_);
  const XConnection& x = program.X();
  std::vector<WindowId> titled;
  std::vector<WindowId> shownByProgram;
  for (const WindowId window : x.TopLevelWindows()) {
    if (x.Title(window) == "Form1") titled.push_back(window);
    if (x.ProcessId(window) == program.Pid() && x.IsVisible(window)) {
      shownByProgram.push_back(window);
    }
  }
  EXPECT_EQ(titled, std::vector<WindowId>{program.MainWindow()});
  EXPECT_EQ(shownByProgram, std::vector<WindowId>{program.MainWindow()});
  if (const auto& reported = program.Reported()) {
    // On Windows Left and Top place the outer frame, which is the whole X window under Wine.
    EXPECT_EQ((PixelPoint{reported->Window.X, reported->Window.Y}),
              (PixelPoint{Form1ClientArea.X, Form1ClientArea.Y}));
    EXPECT_EQ(x.ScreenArea(program.MainWindow()), reported->Window);
    EXPECT_EQ((PixelPoint{reported->Client.Width, reported->Client.Height}),
              (PixelPoint{Form1ClientArea.Width, Form1ClientArea.Height}));
    const PixelBox client = program.ClientArea();
    EXPECT_EQ((PixelPoint{client.X, client.Y}),
              (PixelPoint{reported->Client.X, reported->Client.Y}));
  } else {
    EXPECT_EQ(program.ClientArea(), Form1ClientArea);
  }
  EXPECT_TRUE(x.AcceptsDeleteMessage(program.MainWindow()));
}

TEST_F(RealWindow, BeforeAPressShowsOnlyTheBackgroundAndTheButton) {
  const ProgramUnderTest program(server_);
  const Image client = program.Screenshot();
  const std::uint32_t background = BackgroundOf(client);
  EXPECT_TRUE(client.IsUniform(PaintBox1Area, background));

  // Everything that is not background lies exactly on the button.
  int left = client.Width(), top = client.Height(), right = -1, bottom = -1;
  for (int y = 0; y < client.Height(); ++y) {
    for (int x = 0; x < client.Width(); ++x) {
      if (client.At(x, y) == background) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_EQ((PixelBox{.X = left, .Y = top, .Width = right - left + 1, .Height = bottom - top + 1}),
            Button1Area);

  // No handler runs before a press: a while later the window looks the same.
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(program.Screenshot(), client);
}

TEST_F(RealWindow, ClickOnButton1PaintsThePressedBoard) {
  ExpectPressPaintsPressedBoard(
      [](const ProgramUnderTest& program) { program.Click(CentreOf(Button1Area)); });
}

TEST_F(RealWindow, ClickElsewhereDoesNothing) {
  struct Place {
    const char* Name;
    PixelPoint Point;
  };
  // Around the button, two pixels off each edge, and on the rest of the window.
  const Place places[] = {
      {"paint box", CentreOf(PaintBox1Area)},
      {"strip right of the paint box",
       {(PaintBox1Area.Width + Form1ClientArea.Width) / 2, PaintBox1Area.Height / 2}},
      {"strip below the paint box",
       {Button1Area.X / 2, (PaintBox1Area.Height + Button1Area.Y) / 2}},
      {"left of the button", {Button1Area.X - 2, CentreOf(Button1Area).Y}},
      {"right of the button", {Button1Area.X + Button1Area.Width + 1, CentreOf(Button1Area).Y}},
      {"above the button", {CentreOf(Button1Area).X, Button1Area.Y - 2}},
      {"below the button", {CentreOf(Button1Area).X, Button1Area.Y + Button1Area.Height + 1}},
  };
  const ProgramUnderTest program(server_);
  const Image before = program.Screenshot();
  for (const auto& place : places) {
    SCOPED_TRACE(place.Name);
    program.Click(place.Point);
    // A press would show within a beat; give it a dozen.
    std::this_thread::sleep_for(200ms);
    // The first click makes the window active, and the button then shows that it has the focus;
    // nothing else may change.
    const Image after = program.Screenshot();
    EXPECT_TRUE(after.IsUniform(PaintBox1Area, BackgroundOf(before)));
    int changed = 0;
    for (int y = 0; y < after.Height(); ++y) {
      for (int x = 0; x < after.Width(); ++x) {
        if (!Button1Area.Contains({x, y}) && after.At(x, y) != before.At(x, y)) ++changed;
      }
    }
    EXPECT_EQ(changed, 0) << "pixels changed outside the button";
  }
}

struct KeySequence {
  const char* Name;
  std::vector<unsigned long> Keys;
};

class Keyboard : public RealWindow, public ::testing::WithParamInterface<KeySequence> {};

TEST_P(Keyboard, PressesTheFocusedButton) {
  ExpectPressPaintsPressedBoard([](const ProgramUnderTest& program) {
    for (const auto key : GetParam().Keys) program.PressKey(key);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Keyboard,
    ::testing::Values(KeySequence{"Space", {XK_space}}, KeySequence{"Enter", {XK_Return}},
                      KeySequence{"TabThenSpace", {XK_Tab, XK_space}},
                      KeySequence{"TabTabThenEnter", {XK_Tab, XK_Tab, XK_Return}}),
    [](const auto& instance) { return std::string(instance.param.Name); });

struct ClosingCase {
  const char* Name;
  bool Animating;
};

class Closing : public RealWindow, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(Closing, DeleteMessageEndsTheProgramWithExitCodeZero) {
  ProgramUnderTest program(server_);
  if (GetParam().Animating) {
    static const ReferenceAnimation reference;
    program.Click(CentreOf(Button1Area));
    // Closed once two frames of the animation, at different beats, have shown the pattern moving.
    std::optional<std::int64_t> firstBeat;
    const auto moved = WaitForSnapshot(
        program, PaintBox1Area,
        [&](const Image& picture) {
          const auto place = reference.Find(picture, firstBeat.value_or(0));
          if (!place) return false;
          if (!firstBeat) firstBeat = place->FirstBeat;
          return place->FirstBeat > *firstBeat;
        },
        PressLimit);
    ASSERT_TRUE(moved) << "the pattern did not move within " << PressLimit.count()
                       << " s of the press"
                       << (firstBeat ? "" : ", nor did the paint box show a frame of it");
  }
  program.Close();
  // Ending takes a few milliseconds; the limit is for a busy machine and a sanitizer's exit checks.
  const auto status = program.WaitForExit(10s);
  ASSERT_TRUE(status) << "still running 10 s after WM_DELETE_WINDOW";
  EXPECT_EQ(status->Signal, 0);
  EXPECT_EQ(status->Code, 0) << program.Output();
}

INSTANTIATE_TEST_SUITE_P(States, Closing,
                         ::testing::Values(ClosingCase{"BeforeAPress", false},
                                           ClosingCase{"WhileAnimating", true}),
                         [](const auto& instance) { return std::string(instance.param.Name); });

}  // namespace
}  // namespace ringwave::e2e

// SPDX-License-Identifier: MIT
// Minutes of random use of the real window: clicks on Button1 and elsewhere, key presses, unmaps
// and maps, resizes and storms of expose events. The program never ends by itself, each press
// shows the pressed board, every sampled screenshot keeps the cell rule, and closing ends it with
// exit code 0.
#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/AnimationWatch.h"
#include "tests/e2e/support/XvfbSession.h"
#include "tests/support/EnvironmentNumber.h"

namespace ringwave::e2e {
namespace {

using namespace std::chrono_literals;
using testing::PositiveNumberFromEnvironment;

constexpr std::int64_t DefaultSeconds = 180;
constexpr std::uint32_t DefaultSeed = 20260105;
// A press restarts the animation: soon after it the screen shows the pressed board or one of the
// beats right after it, before the first odd ring moves. Those pictures come only after a press:
// later turns come back to the top-left corners with the odd rings two pixels out.
constexpr std::int64_t LatestBeatAfterPress = 10;
// How long the picture may take to come back whole after the window was hidden, resized or exposed:
// milliseconds, but a busy machine may take more.
constexpr auto RecoveryLimit = 5s;
// A press shows within a beat; one try waits long past the pictures right after it, and the tries
// go on for a while.
constexpr auto PressTryLimit = 1s;
constexpr auto PressTriesLimit = 15s;

// Keysyms.
constexpr unsigned long Space = 0x0020;
constexpr unsigned long Return = 0xFF0D;
constexpr unsigned long LetterA = 0x0061;
constexpr unsigned long Escape = 0xFF1B;
constexpr unsigned long Tab = 0xFF09;
constexpr unsigned long Left = 0xFF51;

enum class Action {
  ClickButton,
  PressKey,
  OtherKey,
  ClickElsewhere,
  UnmapMap,
  Resize,
  ExposeStorm
};
constexpr Action Actions[] = {Action::ClickButton,    Action::PressKey, Action::OtherKey,
                              Action::ClickElsewhere, Action::UnmapMap, Action::Resize,
                              Action::ExposeStorm};

const char* NameOf(Action action) {
  switch (action) {
    case Action::ClickButton:
      return "click on Button1";
    case Action::PressKey:
      return "Space or Return on Button1";
    case Action::OtherKey:
      return "another key";
    case Action::ClickElsewhere:
      return "click beside Button1";
    case Action::UnmapMap:
      return "unmap and map";
    case Action::Resize:
      return "resize";
    case Action::ExposeStorm:
      return "expose storm";
  }
  return "?";
}

class WindowSoak {
 public:
  WindowSoak(const ProgramUnderTest& program, const ReferenceAnimation& reference,
             std::uint32_t seed)
      : program_(program), reference_(reference), random_(seed) {}

  // Runs one random action and checks what it must show; returns the fault, empty when none.
  std::string Step() {
    const auto action = Actions[Pick(0, std::size(Actions) - 1)];
    std::string fault;
    switch (action) {
      case Action::ClickButton:
        fault = Press([&] { program_.Click(CentreOf(Button1Area)); });
        break;
      case Action::PressKey:
        fault = Press([&] { program_.PressKey(Pick(0, 1) == 0 ? Space : Return); });
        break;
      case Action::OtherKey: {
        const unsigned long keys[] = {LetterA, Escape, Tab, Left};
        program_.PressKey(keys[Pick(0, std::size(keys) - 1)]);
        break;
      }
      case Action::ClickElsewhere:
        program_.Click(PointBesideButton());
        break;
      case Action::UnmapMap:
        program_.Unmap();
        std::this_thread::sleep_for(std::chrono::milliseconds(Pick(20, 400)));
        program_.Map();
        break;
      case Action::Resize:
        program_.Resize(static_cast<int>(Pick(100, 1000)), static_cast<int>(Pick(100, 1000)));
        std::this_thread::sleep_for(std::chrono::milliseconds(Pick(20, 300)));
        program_.Resize(Form1ClientArea.Width, Form1ClientArea.Height);
        break;
      case Action::ExposeStorm:
        ExposeStorm();
        break;
    }
    ++counts_[static_cast<std::size_t>(action)];
    if (fault.empty()) fault = PictureHolds();
    const std::string before = previous_;
    previous_ = NameOf(action);
    if (fault.empty()) return fault;
    return std::string(NameOf(action)) + " (after " + before + "): " + fault;
  }

  void PrintCounts() const {
    std::cout << "window soak:";
    for (const auto action : Actions) {
      std::cout << " " << counts_[static_cast<std::size_t>(action)] << " x " << NameOf(action)
                << ";";
    }
    std::cout << " " << samples_ << " pictures read" << std::endl;
  }

 private:
  std::uint64_t Pick(std::uint64_t lowest, std::uint64_t highest) {
    return std::uniform_int_distribution<std::uint64_t>(lowest, highest)(random_);
  }

  // The pictures right after a press stand for a sixth of a second: a machine too slow to take a
  // screenshot in that time presses again, itself a press during the animation, until the limit.
  std::string Press(const std::function<void()>& press) {
    const auto deadline = std::chrono::steady_clock::now() + PressTriesLimit;
    do {
      press();
      const auto shot = WaitForSnapshot(
          program_, PaintBox1Area,
          [&](const Image& picture) {
            const auto place = reference_.Find(picture);
            return place && place->FirstBeat <= LatestBeatAfterPress;
          },
          PressTryLimit);
      if (shot) return {};
    } while (std::chrono::steady_clock::now() < deadline);
    return "no picture of the pressed board or the beats right after it";
  }

  PixelPoint PointBesideButton() {
    while (true) {
      const PixelPoint point{.X = static_cast<int>(Pick(0, Form1ClientArea.Width - 1)),
                             .Y = static_cast<int>(Pick(0, Form1ClientArea.Height - 1))};
      if (!Button1Area.Contains(point)) return point;
    }
  }

  // Small windows over the client area, shown and destroyed in quick succession.
  void ExposeStorm() {
    const PixelBox client = program_.ClientArea();
    std::vector<WindowId> covers;
    const auto count = Pick(5, 30);
    for (std::uint64_t i = 0; i < count; ++i) {
      const int width = static_cast<int>(Pick(10, 200));
      const int height = static_cast<int>(Pick(10, 200));
      covers.push_back(program_.X().CreateCover(
          {.X = client.X +
                static_cast<int>(Pick(0, static_cast<std::uint64_t>(client.Width - width))),
           .Y = client.Y +
                static_cast<int>(Pick(0, static_cast<std::uint64_t>(client.Height - height))),
           .Width = width,
           .Height = height},
          Pick(0, 0xFFFFFF)));
    }
    for (const WindowId cover : covers) program_.X().DestroyWindow(cover);
  }

  // The next screenshot that keeps the cell rule, once the window shows the paint box again.
  std::string PictureHolds() {
    testing::BoardReading reading;
    const auto shot = WaitForSnapshot(
        program_, PaintBox1Area,
        [&](const Image& picture) {
          reading = ReadPaintBox(picture);
          return reading.Holds();
        },
        std::chrono::duration_cast<std::chrono::milliseconds>(RecoveryLimit));
    ++samples_;
    return shot ? std::string() : "no picture keeps the cell rule: " + reading.Fault;
  }

  const ProgramUnderTest& program_;
  const ReferenceAnimation& reference_;
  std::mt19937 random_;
  std::array<std::int64_t, std::size(Actions)> counts_{};
  std::int64_t samples_ = 0;
  std::string previous_ = "the first click";
};

TEST(WindowSoak, MinutesOfRandomUseNeverBreakThePictureAndClosingEndsWithZero) {
  const auto seconds =
      PositiveNumberFromEnvironment<std::int64_t>("RINGWAVE_WINDOW_SOAK_SECONDS", DefaultSeconds);
  ASSERT_TRUE(seconds) << "RINGWAVE_WINDOW_SOAK_SECONDS must be a positive whole number";
  const auto seed =
      PositiveNumberFromEnvironment<std::uint32_t>("RINGWAVE_WINDOW_SOAK_SEED", DefaultSeed);
  ASSERT_TRUE(seed) << "RINGWAVE_WINDOW_SOAK_SEED must be a positive whole number";
  std::cout << "window soak: " << *seconds << " s, seed " << *seed << std::endl;

  XvfbSession server;
  const ReferenceAnimation reference;
  ProgramUnderTest program(server);
  ASSERT_EQ(
      WatchPress(program, reference, PaintBox1Area, [&] { program.Click(CentreOf(Button1Area)); })
          .Beat.has_value(),
      true)
      << "the first click showed no frame of the animation";

  WindowSoak soak(program, reference, *seed);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(*seconds);
  std::int64_t steps = 0;
  while (std::chrono::steady_clock::now() < end) {
    ++steps;
    const auto fault = soak.Step();
    ASSERT_EQ(fault, "") << "step " << steps;
    ASSERT_FALSE(program.WaitForExit(0ms))
        << "the program ended at step " << steps << ": " << program.Output();
  }
  soak.PrintCounts();

  program.Close();
  // Ending takes milliseconds; the limit is for a busy machine and a sanitizer's exit checks.
  const auto status = program.WaitForExit(10s);
  ASSERT_TRUE(status) << "closing did not end the program within 10 s";
  EXPECT_EQ(status->Signal, 0);
  EXPECT_EQ(status->Code, 0) << program.Output();
}

}  // namespace
}  // namespace ringwave::e2e

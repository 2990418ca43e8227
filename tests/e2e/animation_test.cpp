// SPDX-License-Identifier: MIT
// The animation as seen from outside, in screenshots of the real window.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "platform/BeatClock.h"
#include "tests/e2e/AnimationWatch.h"
#include "tests/e2e/support/XvfbSession.h"

namespace ringwave::e2e {
namespace {

using namespace std::chrono_literals;

class Animation : public ::testing::Test {
 protected:
  std::vector<WatchedFrame> WatchFromPress(std::chrono::milliseconds watch) const {
    return WatchFreshProgramFromPress(server_, watch);
  }

  XvfbSession server_;
};

TEST_F(Animation, WatchedForTwelveSecondsKeepsTheCellRuleAndTurnsRightDownLeftUp) {
  const auto frames = WatchFromPress(12s);
  EXPECT_EQ(FaultsIn(frames), "");

  // Twelve seconds hold nine quarter turns; five must show even if screenshots are slow.
  EXPECT_EQ(TurnFault(CentreMoves(frames), 5), "");
}

TEST_F(Animation, SecondClickRestartsFromThePressedBoard) {
  const ReferenceAnimation reference;
  const ProgramUnderTest program(server_);
  PressButton1(program, reference);
  // Beats 151 to 233 of the first turn are its left sweep: press again in the middle of it, when
  // a restart cannot be mistaken for the animation going on.
  const auto inLeftSweep = WaitForSnapshot(
      program, PaintBox1Area,
      [&](const Image& picture) {
        const auto place = reference.Find(picture);
        return place && place->FirstBeat >= 180 && place->LastBeat <= 233;
      },
      30s);
  ASSERT_TRUE(inLeftSweep) << "the animation never showed its left sweep";

  // The pressed board stands for one beat; a screenshot that misses it is retried with a further
  // press, itself a press during the animation, until the deadline.
  std::optional<Snapshot> pressed;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!pressed && std::chrono::steady_clock::now() < deadline) {
    program.Click(CentreOf(Button1Area));
    pressed = WaitForSnapshot(
        program, PaintBox1Area,
        [&](const Image& picture) { return picture == reference.PressedBoard(); }, 300ms);
  }
  ASSERT_TRUE(pressed) << "the paint box never showed the pressed board again";

  // A second of the restarted animation: its first sweep goes right again, from the corners where
  // the press put every square. Only the frames of the first second count, however late a slow
  // screenshot comes: the first sweep lasts longer than that.
  const auto frames = WatchAnimation(program, reference, 1s, 0);
  std::vector<WatchedFrame> firstSecond;
  for (const auto& frame : frames) {
    EXPECT_TRUE(frame.Reading.Holds()) << frame.Reading.Fault;
    if (frame.Taken - pressed->Taken < 1s) firstSecond.push_back(frame);
  }
  const auto moves = CentreMoves(firstSecond);
  EXPECT_EQ(moves, std::vector<std::optional<Direction>>{Direction::Right});
}

struct HidingCase {
  const char* Name;
  bool Unmap;  // otherwise cover the window with another one
};

class Repaint : public Animation, public ::testing::WithParamInterface<HidingCase> {};

TEST_P(Repaint, AfterTheWindowIsShownAgainThePictureIsThereAndTheAnimationGoesOn) {
  const auto hidden = 1s;
  const ReferenceAnimation reference;
  const ProgramUnderTest program(server_);
  const auto pressedBeat = PressButton1(program, reference);
  const auto before = WatchAnimation(program, reference, 500ms, pressedBeat);
  EXPECT_EQ(FaultsIn(before), "");
  ASSERT_TRUE(before.back().Beat);

  constexpr unsigned long CoverColour = 0x808080;
  std::optional<WindowId> cover;
  if (GetParam().Unmap) {
    program.Unmap();
    ASSERT_FALSE(program.X().IsVisible(program.MainWindow()));
  } else {
    cover = program.X().CreateCover(program.ClientArea(), CoverColour);
    ASSERT_TRUE(
        program.Screenshot(PaintBox1Area).IsUniform(PaintBox1Area, 0xFF000000u | CoverColour));
  }
  std::this_thread::sleep_for(hidden);
  if (cover) {
    program.X().DestroyWindow(*cover);
  } else {
    program.Map();
  }

  const auto shownAgain = WaitForSnapshot(
      program, PaintBox1Area,
      [&](const Image& picture) {
        return reference.Find(picture, before.back().Beat->FirstBeat).has_value();
      },
      5s);
  ASSERT_TRUE(shownAgain)
      << "the paint box shows no frame of the animation after being shown again";

  // The timers kept running while the window was hidden: the animation has gone on by about as
  // many beats as time has passed (stopped timers would have it go on by none).
  const auto after = WatchAnimation(program, reference, 1s, before.back().Beat->FirstBeat);
  EXPECT_EQ(FaultsIn(after), "");
  ASSERT_TRUE(after.front().Beat);
  const std::chrono::duration<double> elapsed = after.front().Taken - before.back().Taken;
  const auto beats = after.front().Beat->FirstBeat - before.back().Beat->FirstBeat;
  EXPECT_GT(static_cast<double>(beats), 0.5 * BeatsPerSecond * elapsed.count());
  ASSERT_TRUE(after.back().Beat);
  // And it goes on while shown: as many beats as the watch took, at half speed or better.
  const std::chrono::duration<double> watched = after.back().Taken - after.front().Taken;
  const auto beatsWatched = after.back().Beat->FirstBeat - after.front().Beat->FirstBeat;
  EXPECT_GT(beatsWatched, 0);
  EXPECT_GE(static_cast<double>(beatsWatched), 0.5 * BeatsPerSecond * watched.count());
}

INSTANTIATE_TEST_SUITE_P(Hiding, Repaint,
                         ::testing::Values(HidingCase{"UnmapThenMap", true},
                                           HidingCase{"CoverThenUncover", false}),
                         [](const auto& instance) { return std::string(instance.param.Name); });

}  // namespace
}  // namespace ringwave::e2e

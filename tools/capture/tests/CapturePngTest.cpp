// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sstream>

#include "app/Form1Description.h"
#include "app/HeadlessForm1.h"
#include "tests/support/PictureDifference.h"
#include "tools/capture/tests/CaptureTestSupport.h"

namespace ringwave::capture::testing {
namespace {

using ringwave::testing::CaseNameOf;
using ringwave::testing::ScheduleUnder;

// Runs the capture tool in a scratch directory and compares the pictures it writes with those of a
// HeadlessForm1 driven in the test process through the same beats and presses. In the
// parameterised test one RunCase feeds both sides: it becomes the tool's arguments, and
// ReferencePicture replays it on the form. The frames tests replay their run by hand, pausing at
// each beat whose file they check. Pictures agree when FirstDifference returns an empty string.
struct RunCase {
  std::int32_t Beats;
  std::vector<std::int32_t> Presses;  // none: the tool's default, one press at 0
};

const RunCase Runs[] = {
    {0, {}},             // the pressed board
    {100, {}},           // mid-sweep, odd rings on the move
    {BeatsInATurn, {}},  // a full turn
    {ScheduleUnder(ServiceOrder::ReverseCreationOrder).TurnBeats(), {}},  // with Timer3 first
    {120, {37}},               // a board that stood empty for 37 beats
    {BeatsInATurn, {0, 150}},  // a second press while both timers run
    {60, {60}},                // a press after the last beat
};

// Becomes part of the gtest name, which must be unique and hold only letters, digits and
// underscores. {120, {37}} ends in "_120Beats_PressAt37"; a second row with the same beats and
// presses would clash.
std::string Describe(const ServiceOrderName& order, const RunCase& run) {
  std::ostringstream text;
  text << CaseNameOf(order.Order) << "_" << run.Beats << "Beats";
  for (const auto press : run.Presses) text << "_PressAt" << press;
  return text.str();
}

void PrintTo(const RunCase& run, std::ostream* out) {
  *out << "--beats " << run.Beats;
  for (const auto press : run.Presses) *out << " --press " << press;
}

// Where a picture of the paint box departs from the expected one, or empty when they agree.
std::string FirstDifference(const std::vector<Pixel>& actual, const std::vector<Pixel>& expected) {
  return ringwave::testing::PictureDifference(actual, expected, PaintBox1Description.Width);
}

std::vector<Pixel> ReferencePicture(ServiceOrder order, const RunCase& run) {
  HeadlessForm1 reference(order);
  // An empty list stands for the tool's default, so the form needs that press at 0 spelled out or
  // it would stay unpressed.
  const std::vector<std::int32_t> presses = run.Presses.empty() ? std::vector{0} : run.Presses;
  std::int32_t served = 0;
  for (const auto press : presses) {
    // ServeBeats takes a number of further beats, not a position, hence the subtraction. For {120,
    // {37}} it serves 37, presses, then serves the last 83. Presses must therefore be listed in
    // ascending order.
    reference.ServeBeats(press - served);
    served = press;
    reference.Press();
  }
  reference.ServeBeats(run.Beats - served);
  return reference.Picture();
}

class CapturePngTest : public ::testing::TestWithParam<std::tuple<ServiceOrderName, RunCase>> {};

TEST_P(CapturePngTest, EqualsTheHeadlessSurfaceAfterTheSameRun) {
  const auto& [order, run] = GetParam();
  const ScratchDirectory scratch;
  std::vector<std::string> arguments{"--order", std::string(order.Name),
                                     "--beats", std::to_string(run.Beats),
                                     "--png",   "board.png"};
  // A run without presses adds no option here, so the tool's own default is what gets tested.
  for (const auto press : run.Presses) {
    arguments.insert(arguments.end(), {"--press", std::to_string(press)});
  }
  const auto result = RunCaptureTool(arguments, scratch);
  // Stops here on failure, since the checks below read a file that may not exist.
  ASSERT_EQ(result.ExitCode, 0) << result.Error;
  EXPECT_EQ(result.Out, "");
  // The picture must be the only entry, so a leftover temporary file fails the test.
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"board.png"});
  EXPECT_EQ(ReadPngHeader(scratch / "board.png"),
            (PngHeader{static_cast<std::uint32_t>(PaintBox1Description.Width),
                       static_cast<std::uint32_t>(PaintBox1Description.Height), 8, 2}));
  EXPECT_EQ(
      FirstDifference(ReadPngPixels(scratch / "board.png"), ReferencePicture(order.Order, run)),
      "");
}

INSTANTIATE_TEST_SUITE_P(EveryOrder, CapturePngTest,
                         ::testing::Combine(::testing::ValuesIn(ServiceOrderNames),
                                            ::testing::ValuesIn(Runs)),
                         [](const auto& instance) {
                           return Describe(std::get<0>(instance.param),
                                           std::get<1>(instance.param));
                         });

// With 100 beats and a step of 40 the frames fall on 0, 40 and 80; the last beat gets none of its
// own.
TEST(CaptureFramesTest, WritesBeatZeroAndEveryKthBeatAsTheSurfaceStoodThen) {
  const ScratchDirectory scratch;
  const auto result = RunCaptureTool(
      {"--beats", "100", "--press", "30", "--frames", "out/frames", "--every", "40"}, scratch);
  ASSERT_EQ(result.ExitCode, 0) << result.Error;
  EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{
                                   "out", "out/frames", "out/frames/frame-000000.png",
                                   "out/frames/frame-000040.png", "out/frames/frame-000080.png"}));

  // No --order is passed, so this also pins the tool's default order.
  HeadlessForm1 reference(ServiceOrder::MostRecentlyEnabledFirst);
  const auto frame = [&](const char* name) { return ReadPngPixels(scratch / "out/frames" / name); };
  EXPECT_EQ(FirstDifference(frame("frame-000000.png"), reference.Picture()), "");
  reference.ServeBeats(30);
  reference.Press();
  // 30 beats before the press and 10 after it reach beat 40.
  reference.ServeBeats(10);
  EXPECT_EQ(FirstDifference(frame("frame-000040.png"), reference.Picture()), "");
  reference.ServeBeats(40);
  EXPECT_EQ(FirstDifference(frame("frame-000080.png"), reference.Picture()), "");
}

TEST(CaptureFramesTest, WritesEveryBeatByDefault) {
  const ScratchDirectory scratch;
  // Beat 0 counts as a frame, so 3 beats give four files.
  const auto result = RunCaptureTool({"--beats", "3", "--frames", "."}, scratch);
  ASSERT_EQ(result.ExitCode, 0) << result.Error;
  EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"frame-000000.png", "frame-000001.png",
                                                         "frame-000002.png", "frame-000003.png"}));
  HeadlessForm1 reference(ServiceOrder::MostRecentlyEnabledFirst);
  reference.Press();
  reference.ServeBeats(3);
  EXPECT_EQ(FirstDifference(ReadPngPixels(scratch / "frame-000003.png"), reference.Picture()), "");
}

}  // namespace
}  // namespace ringwave::capture::testing

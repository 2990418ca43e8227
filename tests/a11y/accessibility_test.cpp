// SPDX-License-Identifier: MIT
// The running program as assistive technology meets it: its accessibility tree read from outside
// over AT-SPI, on an Xvfb and a session bus of the test's own, and the button pressed through its
// accessible action as switch access presses it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string_view>

#include "tests/a11y/AccessibilityBus.h"
#include "tests/e2e/BoardPictures.h"
#include "tests/e2e/support/XvfbSession.h"

namespace ringwave::e2e {
namespace {

using namespace std::chrono_literals;

// The reader's first look waits for the program to join the bus, which a busy machine can take
// seconds to do; a tree that is wrong still fails at the deadline.
constexpr auto TreeLimit = 20s;
// As for a press by the mouse: each try is a fresh program and press, until one first screenshot
// after the press is taken while the pressed board still stands (one beat).
constexpr auto PressTriesLimit = 60s;

std::string TreeWhoseBoxSays(std::string_view description) {
  return "frame \"Form1\"\n"
         "  push button \"Button1\" [Press, SetFocus]\n"
         "  animation \"PaintBox1\": " +
         std::string(description) + "\n";
}

// The ways the paint box reaches the screen on X11, each with a native window of its own or none.
struct View {
  const char* Name;
  EnvironmentChanges Environment;
};

void PrintTo(const View& view, std::ostream* out) {
  *out << view.Name;
}

class AccessibleProgram : public ::testing::TestWithParam<View> {
 protected:
  void SetUp() override {
    if (const auto missing = AccessibilityBus::MissingTools()) {
      // CI installs the tier's packages (scripts/packages/a11y.list): there a skip is a fault.
      if (const char* ci = std::getenv("CI"); ci != nullptr && std::string_view(ci) == "true") {
        FAIL() << "the accessibility tier cannot run on CI: " << *missing;
      }
      GTEST_SKIP() << "no AT-SPI here: " << *missing;
    }
    bus_ = std::make_unique<AccessibilityBus>(server_.Display(), server_.Scratch());
  }

  ProgramOptions Options() const {
    ProgramOptions options;
    options.Environment = bus_->ProgramEnvironment();
    const auto& view = GetParam().Environment;
    options.Environment.insert(options.Environment.end(), view.begin(), view.end());
    return options;
  }

  XvfbSession server_;
  std::unique_ptr<AccessibilityBus> bus_;
};

TEST_P(AccessibleProgram, ShowsAFrameItsButtonAndAnEmptyAnimationBeforeAPress) {
  const ProgramUnderTest program(server_, Options());
  const std::string expected = TreeWhoseBoxSays("empty");
  EXPECT_EQ(bus_->WaitForTree(program.Pid(), expected, TreeLimit), expected);
}

// The button's Press action paints exactly the board that a click paints, and from then on the
// paint box says that the board moves.
TEST_P(AccessibleProgram, PressActionPaintsThePressedBoardAndTheDescriptionFollows) {
  static const ReferenceAnimation reference;
  std::vector<std::int64_t> lateBeats;
  const auto deadline = std::chrono::steady_clock::now() + PressTriesLimit;
  while (lateBeats.empty() || std::chrono::steady_clock::now() < deadline) {
    const ProgramUnderTest program(server_, Options());
    // Pressed only once the program is on the bus, as a user of a screen reader finds it there.
    const std::string before = TreeWhoseBoxSays("empty");
    ASSERT_EQ(bus_->WaitForTree(program.Pid(), before, TreeLimit), before);

    std::unique_ptr<ChildProcess> action;
    const auto first = WatchPress(program, reference, PaintBox1Area, [&] {
      action = bus_->StartAction(program.Pid(), "Button1", "Press");
    });
    const auto actionStatus = action->WaitForExit(TreeLimit);
    ASSERT_TRUE(actionStatus && actionStatus->Code == 0)
        << "the reader could not press Button1: " << action->Output();
    ASSERT_TRUE(first.Shot) << "the paint box did not change within " << PressLimit.count()
                            << " s of the Press action";
    ASSERT_TRUE(first.Beat) << "the paint box shows no frame of the animation: "
                            << ReadPaintBox(first.Shot->Picture).Fault;

    const std::string after = TreeWhoseBoxSays("a 9 by 9 board whose squares slide ring by ring");
    EXPECT_EQ(bus_->WaitForTree(program.Pid(), after, TreeLimit), after);
    if (first.Beat->FirstBeat == 0) {
      RecordProperty("late_tries", static_cast<int>(lateBeats.size()));
      EXPECT_EQ(first.Shot->Picture, reference.PressedBoard())
          << DifferenceFrom(first.Shot->Picture, reference.PressedBoard());
      return;
    }
    lateBeats.push_back(first.Beat->FirstBeat);
  }
  std::string beats;
  for (const auto beat : lateBeats) beats += " " + std::to_string(beat);
  FAIL() << "every first screenshot showed a later frame of the animation, beats" << beats;
}

std::string NameOf(const ::testing::TestParamInfo<View>& view) {
  return view.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Views, AccessibleProgram,
                         ::testing::Values(View{"SharedMemory", {}},
                                           View{"BackingStore", {{"QT_XCB_NO_MITSHM", "1"}}}),
                         NameOf);

}  // namespace
}  // namespace ringwave::e2e

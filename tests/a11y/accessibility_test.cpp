// SPDX-License-Identifier: MIT
// The running program as assistive technology meets it: its accessibility tree read from outside
// over AT-SPI, on an Xvfb and a session bus of the test's own, and the button pressed through its
// accessible action as switch access presses it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string_view>
#include <thread>

#include "tests/a11y/AccessibilityBus.h"
#include "tests/e2e/BoardPictures.h"
#include "tests/e2e/support/SwaySession.h"
#include "tests/e2e/support/XvfbSession.h"

namespace ringwave::e2e {
namespace {

using namespace std::chrono_literals;

// The reader's first look waits for the program to join the bus, which a busy machine can take
// seconds to do; a tree that is wrong still fails at the deadline.
constexpr auto TreeLimit = 20s;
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

bool OnCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

// Where the tier cannot run: skipped with the reason, or failed on CI, which installs the tier's
// packages (scripts/packages/a11y.list, wayland.list). The caller returns when this has done
// either.
void SkipOrFail(const std::string& what, const std::string& why) {
  if (OnCi()) FAIL() << "the accessibility tier cannot run on CI: " << what << ": " << why;
  GTEST_SKIP() << what << ": " << why;
}

void PrintTo(const View& view, std::ostream* out) {
  *out << view.Name;
}

class AccessibleProgram : public ::testing::TestWithParam<View> {
 protected:
  void SetUp() override {
    if (const auto missing = AccessibilityBus::MissingTools()) {
      SkipOrFail("no AT-SPI here", *missing);
      return;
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
  ProgramOptions options = Options();
  const auto held = HeldFirstBeat();
  options.Environment.insert(options.Environment.end(), held.begin(), held.end());
  const ProgramUnderTest program(server_, options);
  // Pressed only once the program is on the bus, as a user of a screen reader finds it there.
  const std::string before = TreeWhoseBoxSays("empty");
  ASSERT_EQ(bus_->WaitForTree(program.Pid(), before, TreeLimit), before);

  std::unique_ptr<ChildProcess> action;
  ExpectThePressShowsThePressedBoard(
      [&] { return program.Screenshot(PaintBox1Area); }, reference,
      [&] { action = bus_->StartAction(program.Pid(), "Button1", "Press"); });
  const auto actionStatus = action->WaitForExit(TreeLimit);
  ASSERT_TRUE(actionStatus && actionStatus->Code == 0)
      << "the reader could not press Button1: " << action->Output();

  const std::string after = TreeWhoseBoxSays("a 9 by 9 board whose squares slide ring by ring");
  EXPECT_EQ(bus_->WaitForTree(program.Pid(), after, TreeLimit), after);
}

// Assistive technology is told when the press sets the board moving, once, and never once a beat:
// two seconds are 128 beats. A further press changes nothing it is told.
TEST_P(AccessibleProgram, TellsOfTheNewDescriptionOnceAtThePressNotOnEachBeat) {
  const ProgramUnderTest program(server_, Options());
  const std::string before = TreeWhoseBoxSays("empty");
  ASSERT_EQ(bus_->WaitForTree(program.Pid(), before, TreeLimit), before);
  std::string failure;
  const auto first = bus_->WatchDescriptions(program.Pid(), 2s, "Button1", "Press", failure);
  ASSERT_TRUE(first) << "the reader failed: " << failure;
  EXPECT_EQ(*first, "description \"PaintBox1\": a 9 by 9 board whose squares slide ring by ring\n");
  const auto again = bus_->WatchDescriptions(program.Pid(), 1s, "Button1", "Press", failure);
  ASSERT_TRUE(again) << "the reader failed: " << failure;
  EXPECT_EQ(*again, "");
}

std::string NameOf(const ::testing::TestParamInfo<View>& view) {
  return view.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Views, AccessibleProgram,
                         ::testing::Values(View{"SharedMemory", {}},
                                           View{"BackingStore", {{"QT_XCB_NO_MITSHM", "1"}}}),
                         NameOf);

// On Wayland the paint box is a subsurface of its own; the tree is the same, and the Press action
// sets the board moving there too.
class AccessibleProgramOnWayland : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = AccessibilityBus::MissingTools()) {
      SkipOrFail("no AT-SPI here", *missing);
      return;
    }
    try {
      sway_ = std::make_unique<SwaySession>();
    } catch (const std::exception& error) {
      SkipOrFail("no headless Wayland compositor here", error.what());
      return;
    }
    bus_ = std::make_unique<AccessibilityBus>("", sway_->Scratch());
  }

  // The paint box on the output once the program's window is up; nullopt when it is not within
  // the limit.
  std::optional<PixelBox> PaintBoxOf(pid_t program) const {
    const auto deadline = std::chrono::steady_clock::now() + TreeLimit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (const auto window = sway_->WindowOf(program)) {
        return PixelBox{window->Content.X + PaintBox1Area.X, window->Content.Y + PaintBox1Area.Y,
                        PaintBox1Area.Width, PaintBox1Area.Height};
      }
      std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
  }

  std::unique_ptr<SwaySession> sway_;
  std::unique_ptr<AccessibilityBus> bus_;
};

TEST_F(AccessibleProgramOnWayland, ShowsTheTreeAndPressesThroughTheAction) {
  EnvironmentChanges environment = sway_->ClientEnvironment();
  const auto onBus = bus_->ProgramEnvironment();
  environment.insert(environment.end(), onBus.begin(), onBus.end());
  ChildProcess program({ProgramFromEnvironment().string()}, environment,
                       sway_->Scratch() / "ringwave.log");
  const std::string before = TreeWhoseBoxSays("empty");
  ASSERT_EQ(bus_->WaitForTree(program.Pid(), before, TreeLimit), before) << program.Output();
  const auto paintBox = PaintBoxOf(program.Pid());
  ASSERT_TRUE(paintBox) << "the window did not show within the limit";
  const Image empty = sway_->Screenshot(*paintBox);

  auto action = bus_->StartAction(program.Pid(), "Button1", "Press");
  const auto status = action->WaitForExit(TreeLimit);
  ASSERT_TRUE(status && status->Code == 0)
      << "the reader could not press Button1: " << action->Output();
  static const ReferenceAnimation reference;
  std::optional<Image> shown;
  const auto deadline = std::chrono::steady_clock::now() + PressLimit;
  while (!shown && std::chrono::steady_clock::now() < deadline) {
    if (Image picture = sway_->Screenshot(*paintBox); picture != empty) shown = std::move(picture);
  }
  ASSERT_TRUE(shown) << "the paint box did not change within " << PressLimit.count()
                     << " s of the Press action";
  EXPECT_TRUE(reference.Find(*shown))
      << "the paint box shows no frame of the animation: " << ReadPaintBox(*shown).Fault;
  const std::string after = TreeWhoseBoxSays("a 9 by 9 board whose squares slide ring by ring");
  EXPECT_EQ(bus_->WaitForTree(program.Pid(), after, TreeLimit), after);
}

}  // namespace
}  // namespace ringwave::e2e

// SPDX-License-Identifier: MIT
// The built program on Qt's Wayland platform under a headless sway of the test's own, reached only
// as any Wayland client could: the compositor's window tree, screenshots, a key, its close.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "tests/e2e/BoardPictures.h"
#include "tests/e2e/QtScaleFactors.h"
#include "tests/e2e/support/SwaySession.h"

namespace ringwave::e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto ExitLimit = 5s;

// The program on the compositor, with its window mapped and painted once.
struct RunningProgram {
  std::unique_ptr<ChildProcess> Process;
  PixelBox ClientArea;
  // The device pixels a pixel of the form's takes: QT_SCALE_FACTOR's, 1 without it.
  double Ratio = 1;

  PixelBox PaintBoxOnOutput() const {
    return {ClientArea.X + DevicePixels(PaintBox1Area.X, Ratio),
            ClientArea.Y + DevicePixels(PaintBox1Area.Y, Ratio),
            DevicePixels(PaintBox1Area.Width, Ratio), DevicePixels(PaintBox1Area.Height, Ratio)};
  }
};

class WaylandWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    try {
      sway_ = std::make_unique<SwaySession>();
    } catch (const std::exception& error) {
      GTEST_SKIP() << "no headless Wayland compositor here: " << error.what();
    }
  }

  // Fails the test (nullopt) when the window is not up and painted within the limit.
  std::optional<RunningProgram> StartProgram(const EnvironmentChanges& extra = {},
                                             double ratio = 1) {
    EnvironmentChanges environment = sway_->ClientEnvironment();
    environment.insert(environment.end(), extra.begin(), extra.end());
    RunningProgram program{.Process = std::make_unique<ChildProcess>(
                               std::vector<std::string>{ProgramFromEnvironment().string()},
                               environment, sway_->Scratch() / "ringwave.log"),
                           .ClientArea = {},
                           .Ratio = ratio};
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (program.Process->HasExited() || program.Process->WaitForExit(0ms)) break;
      if (const auto window = sway_->WindowOf(program.Process->Pid())) {
        program.ClientArea = window->Content;
        // Painted once the compositor's background shows nowhere in the client area.
        const Image client = sway_->Screenshot(window->Content);
        if (std::ranges::find(client.Pixels(), SwaySession::SwayBackground) ==
            client.Pixels().end())
          return program;
      }
      std::this_thread::sleep_for(20ms);
    }
    ADD_FAILURE() << "the window was not up and painted within 20 s: " << program.Process->Output();
    return std::nullopt;
  }

  // Presses Space and waits for the paint box to change; nullopt when it does not within 5 s.
  std::optional<Image> Press(const RunningProgram& program) {
    const Image before = sway_->Screenshot(program.PaintBoxOnOutput());
    sway_->StartPressingSpace();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
      Image shown = sway_->Screenshot(program.PaintBoxOnOutput());
      if (shown != before) return shown;
    }
    return std::nullopt;
  }

  std::unique_ptr<SwaySession> sway_;
};

TEST_F(WaylandWindow, ClientAreaIsTheFormsSizeUnderItsCaption) {
  const auto program = StartProgram();
  ASSERT_TRUE(program);
  const auto window = sway_->WindowOf(program->Process->Pid());
  ASSERT_TRUE(window);
  EXPECT_EQ(window->Content.Width, Form1ClientArea.Width);
  EXPECT_EQ(window->Content.Height, Form1ClientArea.Height);
  EXPECT_EQ(window->Geometry.Width, Form1ClientArea.Width);
  EXPECT_EQ(window->Geometry.Height, Form1ClientArea.Height);
  EXPECT_EQ(window->Title, "Form1");
}

// A screenshot through the compositor takes longer than the pressed board stands (one beat): the
// program holds its first beat, and the first picture after Space must be, pixel for pixel, the
// board that the main window paints on a press.
TEST_F(WaylandWindow, SpacePaintsThePressedBoard) {
  static const ReferenceAnimation reference;
  const auto program = StartProgram(HeldFirstBeat());
  ASSERT_TRUE(program);
  ExpectThePressShowsThePressedBoard([&] { return sway_->Screenshot(program->PaintBoxOnOutput()); },
                                     reference, [&] { sway_->StartPressingSpace(); });
}

// At sway's output scale 2 the window keeps its size on the output and Qt draws it at twice that
// in its buffer; the paint box's subsurface takes a buffer of scale 2 at the window's device size,
// and the first picture after Space is the pressed board filling it by the scaling rule.
TEST_F(WaylandWindow, AtOutputScaleTwoSpacePaintsThePressedBoardAtTwiceItsSize) {
  sway_->Command("output HEADLESS-1 scale 2");
  static const ReferenceAnimation reference;
  const auto program = StartProgram(HeldFirstBeat());
  ASSERT_TRUE(program);
  ASSERT_EQ(program->ClientArea.Width, Form1ClientArea.Width);
  const PictureSource shot = [&] { return sway_->Screenshot(program->PaintBoxOnOutput()); };
  ASSERT_EQ(shot().Width(), 2 * PaintBox1Area.Width) << "grim does not shoot at the output's scale";
  ExpectThePressShowsThePressedBoard(shot, reference, [&] { sway_->StartPressingSpace(); });
}

class ScaledWindow : public WaylandWindow, public ::testing::WithParamInterface<QtScale> {};

// The board fills the scaled paint box by the scaling rule, pure black and white: the pressed
// board first (see above), then a sweep of the animation.
TEST_P(ScaledWindow, TheBoardFillsThePaintBoxByTheScalingRule) {
  const QtScale& scale = GetParam();
  static const ReferenceAnimation reference;
  EnvironmentChanges environment = HeldFirstBeat();
  environment.emplace_back("QT_SCALE_FACTOR", scale.Factor);
  const auto program = StartProgram(environment, scale.Ratio);
  ASSERT_TRUE(program);
  ASSERT_EQ(program->ClientArea.Width, DevicePixels(Form1ClientArea.Width, scale.Ratio));
  ASSERT_EQ(program->ClientArea.Height, DevicePixels(Form1ClientArea.Height, scale.Ratio));
  const PictureSource shot = [&] { return sway_->Screenshot(program->PaintBoxOnOutput()); };
  ASSERT_TRUE(
      ExpectThePressShowsThePressedBoard(shot, reference, [&] { sway_->StartPressingSpace(); }));
  const ScaledWatch sweep = WatchScaledSweep(shot, reference);
  EXPECT_EQ(sweep.Fault, "");
  RecordProperty("frames", sweep.Frames);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledWindow, ::testing::ValuesIn(QtScales),
                         [](const auto& instance) { return NameOf(instance.param); });

struct PaintPath {
  const char* Name;
  EnvironmentChanges Environment;
  // Whether the paint box shows through buffers of its own rather than Qt's backing store.
  bool OwnBuffers;
};

// Whether the process has the paint box's own buffers mapped: the memory file its Wayland view
// makes them in, kept while the view shows them.
bool MapsOwnBuffers(pid_t process) {
  std::ifstream maps("/proc/" + std::to_string(process) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find("/memfd:ringwave-paint-box") != std::string::npos) return true;
  }
  return false;
}

void PrintTo(const PaintPath& path, std::ostream* stream) {
  *stream << path.Name;
}

class Animation : public WaylandWindow, public ::testing::WithParamInterface<PaintPath> {};

// Every screenshot over several seconds is a whole frame of the animation, in black and white
// only, and the frames move on: through the paint box's own buffers, and through Qt's backing
// store, whose buffers are cleared where a paint goes.
TEST_P(Animation, ShowsOnlyWholeFramesAndMovesOn) {
  static const ReferenceAnimation reference;
  const auto program = StartProgram(GetParam().Environment);
  ASSERT_TRUE(program);
  ASSERT_TRUE(Press(*program)) << "the paint box did not change within 5 s of Space";
  // The view is chosen and set up by the first paint, long before the press shows.
  ASSERT_EQ(MapsOwnBuffers(program->Process->Pid()), GetParam().OwnBuffers)
      << "the paint box is not shown the way this case tests";

  constexpr auto Watched = 6s;
  int screenshots = 0;
  int faults = 0;
  long strayPixels = 0;
  std::string firstFaults;
  std::int64_t fromBeat = 0;
  std::optional<std::int64_t> firstBeat;
  const auto deadline = std::chrono::steady_clock::now() + Watched;
  while (std::chrono::steady_clock::now() < deadline) {
    const Image shown = sway_->Screenshot(program->PaintBoxOnOutput());
    ++screenshots;
    const int stray = PixelsOutsideBlackAndWhite(shown);
    const auto reading = ReadPaintBox(shown);
    const auto beat = reference.Find(shown, fromBeat);
    strayPixels += stray;
    if (stray == 0 && reading.Holds() && beat) {
      fromBeat = beat->FirstBeat;
      if (!firstBeat) firstBeat = beat->FirstBeat;
      continue;
    }
    if (++faults <= 3) {
      firstFaults +=
          "\n  screenshot " + std::to_string(screenshots) + ": " + std::to_string(stray) +
          " pixels neither black nor white; " +
          (reading.Holds() ? "no frame of the animation from beat " + std::to_string(fromBeat)
                           : reading.Fault);
    }
  }
  std::cout << "wayland, " << GetParam().Name << ": " << screenshots << " screenshots over "
            << Watched.count() << " s, " << faults << " faults, " << strayPixels
            << " pixels neither black nor white, beats " << firstBeat.value_or(-1) << " to "
            << fromBeat << '\n';
  RecordProperty("screenshots", screenshots);
  RecordProperty("faults", faults);
  EXPECT_EQ(faults, 0) << firstFaults;
  ASSERT_TRUE(firstBeat) << "no screenshot showed a frame of the animation";
  // 64 beats a second: well over a second's worth of beats even on a slow, busy machine.
  EXPECT_GE(fromBeat - *firstBeat, 64) << "the animation did not move on";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Animation,
    ::testing::Values(PaintPath{"OwnBuffers", {}, true},
                      PaintPath{"QtBackingStore", {{"RINGWAVE_NO_WAYLAND_SHM", "1"}}, false}),
    [](const auto& param) { return std::string(param.param.Name); });

struct CloseCase {
  const char* Name;
  bool Animating;  // pressed first, so the beat clock runs when the close comes
  int Tries;
};

void PrintTo(const CloseCase& closeCase, std::ostream* stream) {
  *stream << closeCase.Name;
}

class CompositorClose : public WaylandWindow, public ::testing::WithParamInterface<CloseCase> {};

// QtWayland 6.4 could hang at exit; a try that hangs fails here within the limit.
TEST_P(CompositorClose, EndsTheProgramWithCodeZeroEveryTime) {
  std::string codes;
  for (int attempt = 0; attempt < GetParam().Tries; ++attempt) {
    SCOPED_TRACE("try " + std::to_string(attempt + 1));
    const auto program = StartProgram();
    ASSERT_TRUE(program);
    if (GetParam().Animating) {
      ASSERT_TRUE(Press(*program)) << "the paint box did not change within 5 s of Space";
    }
    sway_->Command("[pid=" + std::to_string(program->Process->Pid()) + "] kill");
    const auto status = program->Process->WaitForExit(ExitLimit);
    ASSERT_TRUE(status) << "still running " << ExitLimit.count() << " s after the close";
    EXPECT_EQ(status->Signal, 0) << program->Process->Output();
    EXPECT_EQ(status->Code, 0) << program->Process->Output();
    codes += " " + std::to_string(status->Signal != 0 ? 128 + status->Signal : status->Code);
  }
  std::cout << "wayland: " << GetParam().Tries << " closes, exit codes" << codes << '\n';
}

INSTANTIATE_TEST_SUITE_P(States, CompositorClose,
                         ::testing::Values(CloseCase{"WhileAnimating", true, 20},
                                           CloseCase{"WaitingForAPress", false, 5}),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST_F(WaylandWindow, LosingTheCompositorEndsWithAMessageAndANonZeroCode) {
  const auto program = StartProgram();
  ASSERT_TRUE(program);
  ASSERT_TRUE(Press(*program)) << "the paint box did not change within 5 s of Space";
  kill(sway_->Pid(), SIGKILL);
  const auto status = program->Process->WaitForExit(ExitLimit);
  ASSERT_TRUE(status) << "still running " << ExitLimit.count() << " s after the compositor went";
  EXPECT_EQ(status->Signal, 0) << program->Process->Output();
  EXPECT_NE(status->Code, 0);
  EXPECT_NE(program->Process->Output().find("ringwave: The Wayland connection broke"),
            std::string::npos)
      << program->Process->Output();
}

}  // namespace
}  // namespace ringwave::e2e

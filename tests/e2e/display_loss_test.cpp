// SPDX-License-Identifier: MIT
// The built program on its own Xvfb; the X server then goes away. The program must end by itself,
// soon, with a non-zero code and a message that says what happened.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/e2e/support/ChildProcess.h"
#include "tests/e2e/support/Form1Layout.h"
#include "tests/e2e/support/ProgramUnderTest.h"
#include "tests/e2e/support/XConnection.h"
#include "tests/e2e/support/XvfbSession.h"

namespace ringwave::e2e {
namespace {

using namespace std::chrono_literals;

// Ending takes milliseconds; the limit is for a busy machine and a sanitizer's exit checks.
constexpr auto ExitLimit = 10s;

// The program's main window once it is mapped; nullopt when it does not appear within the limit.
// The connection is the test's own and must be closed before the server goes: Xlib ends a client
// whose server vanishes under it.
std::optional<WindowId> MappedWindowOf(const XConnection& connection, pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    for (const WindowId window : connection.TopLevelWindows()) {
      if (connection.ProcessId(window) == pid && connection.IsVisible(window)) return window;
    }
    std::this_thread::sleep_for(10ms);
  }
  return std::nullopt;
}

// Times the main thread has gone to sleep; it wakes every beat while the pattern moves.
long MainThreadSleeps(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(24));
  }
  return -1;
}

struct DisplayLoss {
  const char* Name;
  bool Animating;  // pressed first, so the beat clock runs when the server goes
  int ServerSignal;
};

class DisplayLossTest : public ::testing::TestWithParam<DisplayLoss> {};

TEST_P(DisplayLossTest, ProgramExitsWithAMessageAndANonZeroCode) {
  XvfbSession server;
  ChildProcess ringwave({ProgramFromEnvironment().string()},
                        {{"DISPLAY", server.Display()}, {"QT_QPA_PLATFORM", "xcb"}},
                        server.Scratch() / "ringwave.log");
  {
    const XConnection connection(server.Display());
    const auto window = MappedWindowOf(connection, ringwave.Pid());
    ASSERT_TRUE(window) << "the window did not appear: " << ringwave.Output();
    if (GetParam().Animating) {
      const PixelBox client = connection.ScreenArea(*window);
      const PixelPoint button = CentreOf(Button1Area);
      connection.Click({.X = client.X + button.X, .Y = client.Y + button.Y});
      // The main thread wakes for every beat: a quarter second of beats, however long they take
      // to come, shows that the clock runs; a sleeping clock gives next to none by the deadline.
      const long before = MainThreadSleeps(ringwave.Pid());
      const auto deadline = std::chrono::steady_clock::now() + 10s;
      while (MainThreadSleeps(ringwave.Pid()) - before < 16 &&
             std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
      }
      ASSERT_GE(MainThreadSleeps(ringwave.Pid()) - before, 16) << "the press started no beats";
    }
  }

  kill(server.Pid(), GetParam().ServerSignal);
  const auto status = ringwave.WaitForExit(ExitLimit);
  ASSERT_TRUE(status) << "still running " << ExitLimit.count() << " s after the X server went away";
  EXPECT_EQ(status->Signal, 0) << ringwave.Output();
  EXPECT_NE(status->Code, 0);
  // Qt's own message, named like the program's own.
  EXPECT_NE(ringwave.Output().find("ringwave: The X11 connection broke"), std::string::npos)
      << ringwave.Output();
}

INSTANTIATE_TEST_SUITE_P(ServerEnds, DisplayLossTest,
                         ::testing::Values(DisplayLoss{"WaitingForAPress_ServerTerminated", false,
                                                       SIGTERM},
                                           DisplayLoss{"Animating_ServerKilled", true, SIGKILL}),
                         [](const auto& instance) { return std::string(instance.param.Name); });

}  // namespace
}  // namespace ringwave::e2e

// SPDX-License-Identifier: MIT
// The real window with every core of the machine busy: beats may come late and merge, but every
// picture on the screen keeps the cell rule and is a frame of the true animation, so the two ring
// drivers never fall out of step.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/BeatClock.h"
#include "tests/e2e/AnimationWatch.h"
#include "tests/e2e/support/XvfbSession.h"

namespace ringwave::e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto Watch = 10s;

int CoresThisProcessMayUse() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) {
    throw std::runtime_error("sched_getaffinity failed");
  }
  return std::max(CPU_COUNT(&cores), 1);
}

TEST(UnderLoad, WithEveryCoreBusyThePictureKeepsTheCellRuleAndTheRingsStayInStep) {
  XvfbSession server;
  // One worker for each core this test may run on, for longer than the test can take. stress-ng's
  // own count (--cpu 0) is every online core, which under an affinity mask would crowd the few
  // cores the test has with more workers than they can run.
  const int cores = CoresThisProcessMayUse();
  std::cout << "load: " << cores << " stress-ng workers, one for each core this test may use"
            << std::endl;
  RecordProperty("stress_ng_workers", cores);
  ChildProcess load({"stress-ng", "--cpu", std::to_string(cores), "--timeout", "120s", "--quiet"},
                    {}, server.Scratch() / "stress-ng.log");
  std::this_thread::sleep_for(500ms);
  ASSERT_FALSE(load.WaitForExit(0ms)) << "stress-ng did not start: " << load.Output();

  // Every beat of the true animation, however long the watch runs over.
  const ReferenceAnimation reference;
  ProgramUnderTest program(server);
  const auto first =
      WatchPress(program, reference, PaintBox1Area, [&] { program.Click(CentreOf(Button1Area)); });
  ASSERT_TRUE(first.Beat) << "the click showed no frame of the animation";
  const auto frames = WatchAnimation(program, reference, Watch, first.Beat->FirstBeat);

  EXPECT_EQ(FaultsIn(frames), "");
  ASSERT_TRUE(frames.back().Beat);
  const std::chrono::duration<double> watched = frames.back().Taken - frames.front().Taken;
  const auto beats = frames.back().Beat->FirstBeat - first.Beat->FirstBeat;
  std::cout << "under load: " << frames.size() << " screenshots, " << beats << " beats in "
            << watched.count() << " s" << std::endl;
  RecordProperty("beats_per_second", std::to_string(static_cast<double>(beats) / watched.count()));
  // Slower is allowed; stopping is not.
  EXPECT_GT(beats, BeatClock::BeatsPerSecond);
  EXPECT_FALSE(program.WaitForExit(0ms));
  // The load was there for the whole watch, not only at its start.
  EXPECT_FALSE(load.WaitForExit(0ms)) << "stress-ng ended during the watch: " << load.Output();
}

}  // namespace
}  // namespace ringwave::e2e

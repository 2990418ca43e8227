// SPDX-License-Identifier: MIT
// The beat rate of the real window, measured against the wall clock: a busy machine can miss it
// with no fault in the program, so it is a test of its own, labelled timing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/e2e/AnimationWatch.h"
#include "tests/e2e/support/XvfbSession.h"

namespace ringwave::e2e {
namespace {

using namespace std::chrono_literals;

TEST(BeatRate, WatchedForTwelveSecondsIs64BeatsASecond) {
  const XvfbSession server;
  const auto watch = 12s;
  const auto frames = WatchFreshProgramFromPress(server, watch);
  EXPECT_EQ(FaultsIn(frames), "");
  ASSERT_GE(frames.back().Taken - frames.front().Taken, watch / 2)
      << "the screenshots covered too little of the watch to measure a rate";

  const auto rate = MeasuredBeatRate(frames);
  ASSERT_TRUE(rate);
  RecordProperty("beats_per_second", std::to_string(*rate));
  EXPECT_NEAR(*rate, BeatsPerSecond, BeatsPerSecond * 0.02);
}

}  // namespace
}  // namespace ringwave::e2e

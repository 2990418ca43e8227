// SPDX-License-Identifier: MIT
// The page's beat rate against the wall clock: a busy machine can miss it with no fault in the
// program, so it is a test of its own, labelled timing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/e2e/AnimationWatch.h"
#include "tests/web/support/WebPage.h"

namespace ringwave::web {
namespace {

using namespace std::chrono_literals;
using e2e::BeatsPerSecond;

TEST_F(WebPage, WatchedForTwelveSecondsRunsAt64BeatsASecond) {
  const auto watch = 12s;
  const auto frames = WatchFromClick(watch);
  EXPECT_EQ(e2e::FaultsIn(frames), "");
  ASSERT_GE(frames.back().Taken - frames.front().Taken, watch / 2)
      << "the screenshots covered too little of the watch to measure a rate";
  const auto rate = e2e::MeasuredBeatRate(frames);
  ASSERT_TRUE(rate);
  RecordProperty("beats_per_second", std::to_string(*rate));
  EXPECT_NEAR(*rate, BeatsPerSecond, BeatsPerSecond * 0.02);
}

}  // namespace
}  // namespace ringwave::web

// SPDX-License-Identifier: MIT
// The beat rate of the real window, measured against the wall clock: a busy machine can miss it
// with no fault in the program, so it is a test of its own, labelled timing.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/BeatClock.h"
#include "tests/e2e/AnimationWatch.h"
#include "tests/e2e/support/XvfbSession.h"

namespace ringwave::e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto BeatsPerSecond = static_cast<double>(BeatClock::BeatsPerSecond);

// Beats per second: the least-squares slope of beat against time, over the frames that show a
// picture standing for a single beat (where the pattern stands still for a few beats, the time
// of a frame says little about its beat).
std::optional<double> MeasuredBeatRate(const std::vector<WatchedFrame>& frames) {
  std::vector<std::pair<double, double>> points;
  for (const auto& frame : frames) {
    if (!frame.Beat || frame.Beat->FirstBeat != frame.Beat->LastBeat) continue;
    const std::chrono::duration<double> since = frame.Taken - frames.front().Taken;
    points.emplace_back(since.count(), static_cast<double>(frame.Beat->FirstBeat));
  }
  if (points.size() < 2) return std::nullopt;
  double meanTime = 0, meanBeat = 0;
  for (const auto& [time, beat] : points) {
    meanTime += time;
    meanBeat += beat;
  }
  meanTime /= static_cast<double>(points.size());
  meanBeat /= static_cast<double>(points.size());
  double covariance = 0, variance = 0;
  for (const auto& [time, beat] : points) {
    covariance += (time - meanTime) * (beat - meanBeat);
    variance += (time - meanTime) * (time - meanTime);
  }
  if (variance == 0) return std::nullopt;
  return covariance / variance;
}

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

// SPDX-License-Identifier: MIT
// Millions of beats of the real main window on the headless backend, with presses at random beats.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/HeadlessForm1.h"
#include "board/Turn.h"
#include "tests/soak/LiveHeap.h"
#include "tests/support/BoardReading.h"
#include "tests/support/EnvironmentNumber.h"

namespace ringwave {
namespace {

using testing::LiveHeapBytes;
using testing::PositiveNumberFromEnvironment;
using testing::ReadBoard;
using testing::SquareOffset;

constexpr std::int64_t DefaultBeats = 10'000'000;
constexpr std::uint32_t DefaultSeed = 20260104;
// A press comes after a random number of beats up to this; 0 gives two presses in a row.
constexpr std::int64_t LongestPressGap = 6000;
// A prime, so that over the run the samples fall on every beat of a full turn.
constexpr std::int64_t SampleStride = 2003;
// After the first sweep that follows a press, the picture repeats every full turn of four sweeps.
constexpr std::int64_t FullTurnBeats = BeatsInATurn;
constexpr std::int64_t SettleBeats = 2 * FullTurnBeats;
// The heap is measured from here on: by then every lazily built buffer exists.
constexpr std::int64_t WarmUpBeats = 20'000;
// Slack for the heap between samples. Leaking a single block per sweep would pass it within the
// first hundred thousand beats.
constexpr std::int64_t HeapSlackBytes = 4096;

std::int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t sizePages = 0;
  std::int64_t residentPages = 0;
  statm >> sizePages >> residentPages;
  return residentPages * sysconf(_SC_PAGESIZE);
}

std::string Describe(const testing::BoardReading& reading) {
  if (!reading.Holds()) return reading.Fault;
  std::string text = "ring offsets";
  for (const auto& offset : reading.RingOffsets) {
    text += " (" + std::to_string(offset.X) + ", " + std::to_string(offset.Y) + ")";
  }
  return text;
}

TEST(HeadlessSoak, PicturesHoldAndTheLiveHeapStaysFlatOverMillionsOfBeats) {
  const auto beats =
      PositiveNumberFromEnvironment<std::int64_t>("RINGWAVE_SOAK_BEATS", DefaultBeats);
  ASSERT_TRUE(beats) << "RINGWAVE_SOAK_BEATS must be a positive whole number of beats";
  const auto seed = PositiveNumberFromEnvironment<std::uint32_t>("RINGWAVE_SOAK_SEED", DefaultSeed);
  ASSERT_TRUE(seed) << "RINGWAVE_SOAK_SEED must be a positive whole number";
  std::cout << "soak: " << *beats << " beats, seed " << *seed << std::endl;

  HeadlessForm1 run;
  const TCanvas& canvas = run.Canvas();

  std::mt19937 random(*seed);
  std::uniform_int_distribution<std::int64_t> pressGap(0, LongestPressGap);
  std::int64_t nextPress = pressGap(random);
  std::optional<std::int64_t> lastPress;
  std::int64_t presses = 0;
  std::int64_t samples = 0;
  std::int64_t turnsCompared = 0;

  // A picture kept for comparison with the one a full turn later, and the beat of that; 0 when
  // none is kept.
  std::vector<Pixel> turnAgo(canvas.Pixels().size());
  std::int64_t turnDueAt = 0;

  std::optional<std::int64_t> heapBaseline;
  std::int64_t heapGrowth = 0;
  std::int64_t residentBaseline = 0;
  const auto started = std::chrono::steady_clock::now();

  for (std::int64_t served = 0; served < *beats;) {
    while (served == nextPress) {
      run.Press();
      ++presses;
      lastPress = served;
      turnDueAt = 0;
      const auto reading = ReadBoard(canvas.Pixels());
      const bool pressedBoard =
          reading.Holds() && std::ranges::all_of(reading.RingOffsets, [](SquareOffset offset) {
            return offset == SquareOffset{0, 0};
          });
      ASSERT_TRUE(pressedBoard) << "press " << presses << " after beat " << served
                                << " does not show the pressed board: " << Describe(reading);
      nextPress = served + pressGap(random);
    }

    run.ServeBeat();
    ++served;

    if (turnDueAt == served) {
      ASSERT_TRUE(std::ranges::equal(canvas.Pixels(), turnAgo))
          << "after beat " << served << ", " << served - *lastPress
          << " beats after a press, the picture differs from the one a full turn before";
      ++turnsCompared;
      turnDueAt = 0;
    }

    if (served % SampleStride != 0 || !lastPress) continue;
    const auto reading = ReadBoard(canvas.Pixels());
    ASSERT_TRUE(reading.Holds()) << "after beat " << served << ", " << served - *lastPress
                                 << " beats after a press: " << reading.Fault;
    ++samples;
    if (turnDueAt == 0 && served - *lastPress >= SettleBeats) {
      std::ranges::copy(canvas.Pixels(), turnAgo.begin());
      turnDueAt = served + FullTurnBeats;
    }
    if (served < WarmUpBeats) continue;
    if (!heapBaseline) {
      heapBaseline = LiveHeapBytes();
      residentBaseline = ResidentBytes();
    }
    heapGrowth = std::max(heapGrowth, LiveHeapBytes() - *heapBaseline);
  }

  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
  std::cout << "soak: " << presses << " presses, " << samples << " pictures read, " << turnsCompared
            << " full turns compared, in " << elapsed.count() << " s\n"
            << "soak: live heap " << heapBaseline.value_or(0) << " bytes after warm-up, at most "
            << heapGrowth << " more later; resident " << residentBaseline / 1024 << " KiB after "
            << "warm-up, " << ResidentBytes() / 1024 << " KiB at the end" << std::endl;

  EXPECT_TRUE(run.Platform().Errors().empty()) << run.Platform().Errors().front();
  ASSERT_GT(presses, 0) << "too few beats for a press";
  ASSERT_GT(turnsCompared, 0) << "too few beats to compare a full turn";
  ASSERT_TRUE(heapBaseline) << "too few beats to measure the heap after warm-up";
  EXPECT_LE(heapGrowth, HeapSlackBytes) << "the live heap grew over the run";
}

}  // namespace
}  // namespace ringwave

// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>

#include "platform/Backend.h"
#include "platform/ServiceOrder.h"

namespace ringwave::testing {

// The animation's schedule in beats under each order of serving the timers due in one beat,
// counted from the press. The first sweep starts at the press; from the second sweep on, right and
// down sweeps take one length and left and up sweeps another, and four sweeps make a full turn,
// after which the picture repeats. Timer1 ticks 25 times for each of the three even rings of a
// sweep in every order; Timer3 ticks in every beat of a right or down sweep and misses one beat
// after each of odd rings 1 and 3 halts in a left or up sweep, and in the first sweep it starts
// only at ring 0's quarter-cell mark.
struct Schedule {
  ServiceOrder Order;
  std::int64_t FirstSweepBeats;
  std::int64_t RightDownBeats;
  std::int64_t LeftUpBeats;
  std::int32_t FirstSweepTimer3Ticks;
  std::int32_t RightDownTimer3Ticks;
  std::int32_t LeftUpTimer3Ticks;

  constexpr std::int64_t TurnBeats() const { return 2 * (RightDownBeats + LeftUpBeats); }
};

inline constexpr std::int32_t Timer1TicksPerSweep = 75;

// Under the first two the ring drivers strictly alternate; with Timer3 first each sweep takes a
// little longer.
inline constexpr std::array<Schedule, 3> Schedules{{
    {ServiceOrder::MostRecentlyEnabledFirst, 76, 75, 83, 64, 75, 81},
    {ServiceOrder::CreationOrder, 76, 75, 83, 64, 75, 81},
    {ServiceOrder::ReverseCreationOrder, 78, 78, 84, 66, 78, 82},
}};

constexpr const Schedule& ScheduleUnder(ServiceOrder order) {
  for (const auto& schedule : Schedules) {
    if (schedule.Order == order) return schedule;
  }
  return Schedules.front();
}

// The longest sweep under any order.
inline constexpr std::int64_t LongestSweepBeats = [] {
  std::int64_t longest = 0;
  for (const auto& schedule : Schedules) {
    longest = std::max(
        {longest, schedule.FirstSweepBeats, schedule.RightDownBeats, schedule.LeftUpBeats});
  }
  return longest;
}();

// An order's name as a test case's name, which GoogleTest takes only in letters and digits:
// "creation-order" is CreationOrder, as the enumerator is.
inline std::string CaseNameOf(ServiceOrder order) {
  std::string name;
  bool wordStarts = true;
  for (const char letter : NameOf(order)) {
    if (letter == '-') {
      wordStarts = true;
      continue;
    }
    name +=
        wordStarts ? static_cast<char>(std::toupper(static_cast<unsigned char>(letter))) : letter;
    wordStarts = false;
  }
  return name;
}

}  // namespace ringwave::testing

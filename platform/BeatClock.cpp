// SPDX-License-Identifier: MIT
#include "platform/BeatClock.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace ringwave {

// Turns the source's single wake-up into ticks for many timers. Starting, stopping or removing a
// timer updates timers_ and rearms the source; Wake then works out which beat has come, Serve
// dispatches the timers due in it, and Arm sets the next wake-up or puts the clock to sleep.
// Handlers may call back in while servingDeadlineNs_ is set: times then count from that deadline,
// and arming waits until the beat is done.
BeatClock::BeatClock(ClockSource& source, TimerDispatcher& dispatcher, ServiceOrder order,
                     std::int64_t holdNs)
    : source_(source), dispatcher_(dispatcher), order_(order), holdNs_(holdNs) {}

std::int64_t BeatClock::HoldFromEnvironmentNs() {
  const char* variable = std::getenv("RINGWAVE_HOLD_FIRST_BEAT_MS");
  if (variable == nullptr) return 0;
  const std::string_view text = variable;
  std::int64_t milliseconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
  constexpr std::int64_t LongestHoldMs = 3'600'000;
  // from_chars stops at the first character it cannot use, so the end test is what rejects
  // "250ms"; it accepts a minus sign, hence the sign test. "250" gives 250,000,000 ns.
  if (error != std::errc{} || end != text.data() + text.size() || milliseconds < 0 ||
      milliseconds > LongestHoldMs) {
    return 0;
  }
  return milliseconds * 1'000'000;
}

BeatClock::~BeatClock() {
  source_.WakeAt(*this, std::nullopt);
}

void BeatClock::Register(TTimer& timer) {
  timers_.push_back(Schedule{.Timer = &timer});
}

void BeatClock::Unregister(TTimer& timer) {
  std::erase_if(timers_, [&](const Schedule& entry) { return entry.Timer == &timer; });
  // A timer destroyed by a handler may be due later in the beat being served.
  if (servingDeadlineNs_) {
    // Nulled, not erased: Serve is iterating over this vector.
    for (auto& due : dueScratch_) {
      if (due.Timer == &timer) due.Timer = nullptr;
    }
  }
  ArmUnlessServing();
}

BeatClock::Schedule& BeatClock::ScheduleOf(const TTimer& timer) {
  return *std::find_if(timers_.begin(), timers_.end(),
                       [&](const Schedule& entry) { return entry.Timer == &timer; });
}

std::int64_t BeatClock::AssignmentTimeNs() const {
  // With the real time, a one-period timer restarted 3 ms into a beat would fall due 3 ms after
  // the next beat and slip to the one after.
  return servingDeadlineNs_ ? *servingDeadlineNs_ : std::max(source_.NowNs(), heldUntilNs_);
}

void BeatClock::Restart(TTimer& timer, std::int64_t periodNs) {
  if (asleep_) heldUntilNs_ = source_.NowNs() + holdNs_;
  const auto now = AssignmentTimeNs();
  Schedule& entry = ScheduleOf(timer);
  entry.Ticking = true;
  entry.PeriodNs = periodNs;
  entry.DueNs = now + periodNs;
  entry.EnabledSerial = ++enableCount_;
  if (asleep_) {
    asleep_ = false;
    originNs_ = now;
    lastBeat_ = 0;
  }
  ArmUnlessServing();
}

void BeatClock::Stopped(TTimer& timer) {
  ScheduleOf(timer).Ticking = false;
  ArmUnlessServing();
}

bool BeatClock::HasRunningTimer() const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [](const Schedule& entry) { return entry.Ticking; });
}

void BeatClock::ArmUnlessServing() {
  if (!servingDeadlineNs_) Arm();
}

void BeatClock::Arm() {
  std::optional<std::int64_t> earliestDue;
  for (const Schedule& entry : timers_) {
    if (entry.Ticking) earliestDue = std::min(earliestDue.value_or(entry.DueNs), entry.DueNs);
  }
  if (!earliestDue) {
    asleep_ = true;
    source_.WakeAt(*this, std::nullopt);
    return;
  }
  const auto beatOfDue = (*earliestDue - originNs_ + PeriodNs - 1) / PeriodNs;
  // The due time is rounded up to a beat: 20 ms after the origin becomes beat 2, at 31.25 ms. A
  // beat already served is never armed again, since Wake would skip it.
  source_.WakeAt(*this, originNs_ + std::max(beatOfDue, lastBeat_ + 1) * PeriodNs);
}

void BeatClock::Wake() {
  if (asleep_) return;
  // Rounds down, so 100 ms after the origin is beat 6 whatever lastBeat_ was. A wake-up that comes
  // early finds no new beat and only rearms.
  const auto beat = (source_.NowNs() - originNs_) / PeriodNs;
  if (beat > lastBeat_) {
    lastBeat_ = beat;
    Serve(originNs_ + beat * PeriodNs);
  }
  Arm();
}

void BeatClock::Serve(std::int64_t deadlineNs) {
  auto& due = dueScratch_;
  due.clear();
  for (const Schedule& entry : timers_) {
    if (entry.Ticking && entry.DueNs <= deadlineNs) due.push_back(entry);
  }
  if (due.empty()) return;
  switch (order_) {
    case ServiceOrder::MostRecentlyEnabledFirst:
      // std::sort, not std::ranges::sort: the browser build's standard library (LLVM 14's libc++)
      // has no range algorithms yet. The serials are unique, so the order is the same.
      std::sort(due.begin(), due.end(), [](const Schedule& first, const Schedule& second) {
        return first.EnabledSerial > second.EnabledSerial;
      });
      break;
    case ServiceOrder::CreationOrder:
      break;
    case ServiceOrder::ReverseCreationOrder:
      std::reverse(due.begin(), due.end());
      break;
  }

  servingDeadlineNs_ = deadlineNs;
  for (const Schedule& served : due) {
    // A handler earlier in this beat may have destroyed this timer, stopped it or restarted it;
    // then it is no longer due.
    if (served.Timer == nullptr) continue;
    Schedule& entry = ScheduleOf(*served.Timer);
    if (!entry.Ticking || entry.DueNs > deadlineNs) continue;
    // Set before the handler runs, because the handler may restart the timer, whose new due time
    // must stand, or destroy it, which removes this entry.
    entry.DueNs = deadlineNs + entry.PeriodNs;
    dispatcher_.DispatchTick(*served.Timer);
  }
  // Reset first, so that a timer changed from BeatServed counts from the real time and arms the
  // source.
  servingDeadlineNs_.reset();
  dispatcher_.BeatServed();
}

}  // namespace ringwave

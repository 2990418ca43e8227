// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ServiceOrder.h"

namespace ringwave {

class BeatClock;
class TTimer;

// What a backend supplies to the beat clock: a steady time and one wake-up.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual std::int64_t NowNs() const = 0;
  // Arms the single wake-up at an absolute time of NowNs()'s clock, replacing the one before;
  // nullopt disarms it. Once the time has come the backend calls clock.Wake().
  virtual void WakeAt(BeatClock& clock, std::optional<std::int64_t> deadlineNs) = 0;
};

// Who runs a timer's handler; the application, which catches and reports what a handler throws.
class TimerDispatcher {
 public:
  virtual ~TimerDispatcher() = default;
  // The handler may destroy the timer, or any other: once it has run, nothing reads the timer.
  virtual void DispatchTick(TTimer& timer) = 0;
  // Called after every beat that served at least one timer.
  virtual void BeatServed() = 0;
};

// The one clock behind every timer of an application. Beats fall on a grid of absolute deadlines,
// PeriodNs apart, so the rate never drifts. A late wake-up serves only the latest deadline that has
// passed: missed beats merge, and each timer has at most one tick waiting. With no timer running
// the clock sleeps, and the grid starts afresh from the assignment that wakes it.
//
// A clock may hold when it wakes: the grid then starts holdNs after the assignment that woke it, as
// if every timer had been started then, so that after a press the pressed board stands that long
// before the first beat. The tests switch it on with RINGWAVE_HOLD_FIRST_BEAT_MS, a whole number of
// milliseconds up to an hour, where a screenshot is too slow to see a single beat; the program
// itself never holds, and any other value of the variable holds nothing.
class BeatClock {
 public:
  static constexpr std::int64_t BeatsPerSecond = 64;
  static constexpr std::int64_t PeriodNs = 1'000'000'000 / BeatsPerSecond;

  BeatClock(ClockSource& source, TimerDispatcher& dispatcher, ServiceOrder order,
            std::int64_t holdNs = HoldFromEnvironmentNs());
  // Disarms the source's wake-up, so the source never wakes a clock that has gone.
  ~BeatClock();
  BeatClock(const BeatClock&) = delete;
  BeatClock& operator=(const BeatClock&) = delete;

  // The backend's wake-up has come.
  void Wake();

  bool IsAsleep() const { return asleep_; }
  // Whether a timer runs, which is what keeps the clock awake; unlike IsAsleep it holds already
  // inside the beat in which a handler started or stopped the last timer.
  bool HasRunningTimer() const;

  // What a timer tells its clock, from its construction to its destruction: the clock knows a
  // timer only by what it is told here, and hands it back to the dispatcher unread.
  void Register(TTimer& timer);
  void Unregister(TTimer& timer);
  // A timer has started ticking or changed its period: its next tick is due one full period from
  // now, where "now" inside a beat is that beat's deadline, and one period after each tick.
  void Restart(TTimer& timer, std::int64_t periodNs);
  // A timer has stopped ticking: it is not served again, not even later in the beat being served.
  void Stopped(TTimer& timer);

  // RINGWAVE_HOLD_FIRST_BEAT_MS in nanoseconds; 0 where it is unset, no whole number or more than
  // an hour.
  static std::int64_t HoldFromEnvironmentNs();

 private:
  // A timer's place on the clock, as the timer told it: whether it ticks and how often, when its
  // next tick is due, and when it was last started, which orders the timers due in one beat under
  // MostRecentlyEnabledFirst.
  struct Schedule {
    TTimer* Timer = nullptr;  // not owned
    bool Ticking = false;
    std::int64_t PeriodNs = 0;
    std::int64_t DueNs = 0;
    std::uint64_t EnabledSerial = 0;
  };

  void Serve(std::int64_t deadlineNs);
  // Arms the source for the next beat with a timer due, or lets the clock sleep; not while a beat
  // is served, which arms once it is done.
  void ArmUnlessServing();
  void Arm();
  std::int64_t AssignmentTimeNs() const;
  Schedule& ScheduleOf(const TTimer& timer);

  ClockSource& source_;
  TimerDispatcher& dispatcher_;
  ServiceOrder order_;
  std::int64_t holdNs_;
  // Until then a timer assigned outside a beat starts its period as if assigned then.
  std::int64_t heldUntilNs_ = 0;
  std::vector<Schedule> timers_;  // in creation order
  // The timers due in the beat being served, kept to spare an allocation a beat. A timer that goes
  // during the beat leaves a nullptr in its place.
  std::vector<Schedule> dueScratch_;
  std::uint64_t enableCount_ = 0;
  std::optional<std::int64_t> servingDeadlineNs_;
  bool asleep_ = true;
  std::int64_t originNs_ = 0;
  std::int64_t lastBeat_ = 0;  // beats since originNs_, of the latest beat served
};

}  // namespace ringwave

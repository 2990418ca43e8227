// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/BeatClock.h"

namespace ringwave::win32 {

// A waitable timer to wake a beat: a high-resolution one where Windows has it (10, 1803 and later),
// else a plain one; nullptr when the system has no timer to give.
HANDLE CreateBeatTimer();

// The performance counter's time: steady, where the timer's absolute due times are wall clock time.
std::int64_t PerformanceCounterNs();

// Wakes the beat clock through a waitable timer (CreateBeatTimer), which the message loop waits on
// together with the message queue.
class WaitableTimerClockSource final : public ClockSource {
 public:
  // Throws std::runtime_error when the system has no timer to give.
  WaitableTimerClockSource();
  ~WaitableTimerClockSource() override;
  WaitableTimerClockSource(const WaitableTimerClockSource&) = delete;
  WaitableTimerClockSource& operator=(const WaitableTimerClockSource&) = delete;

  std::int64_t NowNs() const override { return PerformanceCounterNs(); }
  // The clock is kept only while its wake-up is armed; disarming forgets it, though the timer may
  // keep the signal of a wake-up that came before.
  void WakeAt(BeatClock& clock, std::optional<std::int64_t> deadlineNs) override;

  // What the message loop waits on. A wait that returns it has taken its signal: call Fired.
  HANDLE Event() const { return timer_; }
  void Fired();
  // Wakes the clock if the timer has fired, without waiting: for Windows' own loops, in which ours
  // does not wait.
  void WakeIfFired();
  // Whether the wake-up armed is due already, as after a beat that took longer than a beat: the
  // timer then fires before any wait can return the message queue.
  bool Overdue() const { return clock_ != nullptr && deadlineNs_ <= NowNs(); }

 private:
  HANDLE timer_ = nullptr;
  BeatClock* clock_ = nullptr;
  std::int64_t deadlineNs_ = 0;  // of the wake-up armed, while clock_ is kept
};

}  // namespace ringwave::win32

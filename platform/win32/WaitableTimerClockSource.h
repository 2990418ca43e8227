// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include "platform/BeatClock.h"

namespace ringwave {

// Wakes the beat clock through a waitable timer, which the message loop waits on together with the
// message queue; a high-resolution one where Windows has it (10, 1803 and later).
class WaitableTimerClockSource final : public ClockSource {
 public:
  // Throws std::runtime_error when the system has no timer to give.
  WaitableTimerClockSource();
  ~WaitableTimerClockSource() override;
  WaitableTimerClockSource(const WaitableTimerClockSource&) = delete;
  WaitableTimerClockSource& operator=(const WaitableTimerClockSource&) = delete;

  // The performance counter's time.
  std::int64_t NowNs() const override;
  void WakeAt(BeatClock& clock, std::optional<std::int64_t> deadlineNs) override;

  // What the message loop waits on. A wait that returns it has taken its signal: call Fired.
  HANDLE Event() const { return timer_; }
  void Fired();
  // Wakes the clock if the timer has fired, without waiting: for Windows' own loops, in which ours
  // does not wait.
  void WakeIfFired();

 private:
  HANDLE timer_ = nullptr;
  BeatClock* clock_ = nullptr;
};

}  // namespace ringwave

// SPDX-License-Identifier: MIT
#pragma once

#include <QSocketNotifier>
#include <memory>

#include "platform/BeatClock.h"

namespace ringwave::qt {

// Wakes the beat clock through a timerfd armed with absolute CLOCK_MONOTONIC deadlines, read by
// Qt's event loop: nanosecond deadlines, and a late read still wakes the clock once.
class TimerFdClockSource final : public ClockSource {
 public:
  // Throws std::runtime_error when the system has no timer to give.
  TimerFdClockSource();
  ~TimerFdClockSource() override;
  TimerFdClockSource(const TimerFdClockSource&) = delete;
  TimerFdClockSource& operator=(const TimerFdClockSource&) = delete;

  std::int64_t NowNs() const override;
  // The clock is kept only while its wake-up is armed; disarming forgets it.
  void WakeAt(BeatClock& clock, std::optional<std::int64_t> deadlineNs) override;

 private:
  int timerFd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  BeatClock* armedFor_ = nullptr;
};

}  // namespace ringwave::qt

// SPDX-License-Identifier: MIT
#pragma once

#include <glib.h>

#include <QSocketNotifier>
#include <memory>

#include "platform/BeatClock.h"

namespace ringwave::qt {

// Wakes the beat clock through a timerfd armed with absolute CLOCK_MONOTONIC deadlines, read by
// Qt's event loop: nanosecond deadlines, and a late read still wakes the clock once. Where Qt runs
// glib's loop, as it does by default, the timerfd is a glib source of its own: a socket notifier
// would cost every beat Qt's dispatch of its notifiers, an event sent through the application's
// filters and a signal. Qt's own loop (QT_NO_GLIB) reads it through a socket notifier.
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
  // Reads the timerfd and wakes the clock armed, if any.
  void Expire();

  int timerFd_ = -1;
  // One of the two reads the timerfd: glib's source or Qt's notifier.
  GSource* glibSource_ = nullptr;
  std::unique_ptr<QSocketNotifier> notifier_;
  BeatClock* armedFor_ = nullptr;
};

}  // namespace ringwave::qt

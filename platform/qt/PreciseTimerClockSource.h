// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include "platform/BeatClock.h"

namespace ringwave::qt {

// Wakes the beat clock through a single-shot Qt::PreciseTimer, for systems without timerfd. Qt's
// timers take whole milliseconds relative to now; the deadlines stay absolute here, so the timer
// is armed for the time left to the deadline, rounded up, and armed again for what is left if it
// fires early. The beat rate does not drift.
class PreciseTimerClockSource final : public ClockSource {
 public:
  PreciseTimerClockSource();

  // Nanoseconds on a steady clock.
  std::int64_t NowNs() const override;
  // The clock is kept only while its wake-up is armed; disarming forgets it.
  void WakeAt(BeatClock& clock, std::optional<std::int64_t> deadlineNs) override;

 private:
  void Fired();
  void ArmForTimeLeft();

  QElapsedTimer steady_;
  QTimer timer_;
  BeatClock* armedFor_ = nullptr;
  std::int64_t deadlineNs_ = 0;
};

}  // namespace ringwave::qt

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/BeatClock.h"
#include "platform/Component.h"

namespace ringwave {

// A timer on its application's beat clock. It ticks only while Enabled, Interval > 0 and OnTimer is
// bound. Its period is Interval milliseconds, but never shorter than one beat.
class TTimer : public TComponent {
 public:
  TTimer(std::string name, BeatClock& clock);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  // false -> true starts a fresh period: the first tick comes one full period later. true -> false
  // stops the timer at once, even for a tick already due in the current beat. Assigning the value
  // it already has changes nothing.
  void SetEnabled(bool enabled);

  std::uint32_t Interval() const { return interval_; }
  // A different value restarts the period of a running timer; the same value changes nothing.
  void SetInterval(std::uint32_t milliseconds);

  const TNotifyEvent& OnTimer() const { return onTimer_; }
  // A timer that becomes able to tick by this starts a fresh period.
  void SetOnTimer(TNotifyEvent handler);

  bool IsTicking() const { return enabled_ && interval_ > 0 && onTimer_.IsBound(); }
  // The time from one tick to the next.
  std::int64_t PeriodNs() const;

 private:
  // Tells the clock when the timer starts or stops ticking or changes its period: the clock knows
  // it by nothing else.
  void Changed(bool wasTicking, bool periodChanged);

  BeatClock& clock_;
  TNotifyEvent onTimer_;
  bool enabled_ = true;
  std::uint32_t interval_ = 1000;
};

}  // namespace ringwave

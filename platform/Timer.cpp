// SPDX-License-Identifier: MIT
#include "platform/Timer.h"

#include <algorithm>

namespace ringwave {

// Keeps the beat clock told of one timer's state. Each setter notes IsTicking before its change
// and passes it to Changed, which compares it with the state afterwards and calls Restart, Stopped
// or neither. The clock is held by reference and must outlive the timer, whose destructor
// unregisters from it.
TTimer::TTimer(std::string name, BeatClock& clock) : TComponent(std::move(name)), clock_(clock) {
  clock_.Register(*this);
}

TTimer::~TTimer() {
  clock_.Unregister(*this);
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  const bool wasTicking = IsTicking();
  enabled_ = enabled;
  Changed(wasTicking, false);
}

void TTimer::SetInterval(std::uint32_t milliseconds) {
  if (milliseconds == interval_) return;
  const bool wasTicking = IsTicking();
  interval_ = milliseconds;
  Changed(wasTicking, true);
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  const bool wasTicking = IsTicking();
  onTimer_ = std::move(handler);
  Changed(wasTicking, false);
}

void TTimer::Changed(bool wasTicking, bool periodChanged) {
  // Swapping one bound handler for another matches neither branch, so the current period runs on.
  if (IsTicking() && (!wasTicking || periodChanged)) {
    clock_.Restart(*this, PeriodNs());
  } else if (wasTicking && !IsTicking()) {
    clock_.Stopped(*this);
  }
}

std::int64_t TTimer::PeriodNs() const {
  return std::max<std::int64_t>(std::int64_t{interval_} * 1'000'000, BeatClock::PeriodNs);
}

}  // namespace ringwave

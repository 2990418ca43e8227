// SPDX-License-Identifier: MIT
#include "platform/qt/PreciseTimerClockSource.h"

#include <algorithm>
#include <chrono>

namespace ringwave::qt {

// Holds one pending deadline at a time: a new WakeAt replaces it, and after a wake-up nothing
// fires again until WakeAt sets another.
PreciseTimerClockSource::PreciseTimerClockSource() {
  steady_.start();
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Fired(); });
}

std::int64_t PreciseTimerClockSource::NowNs() const {
  return steady_.nsecsElapsed();
}

void PreciseTimerClockSource::WakeAt(BeatClock& clock, std::optional<std::int64_t> deadlineNs) {
  armedFor_ = deadlineNs ? &clock : nullptr;
  if (!deadlineNs) {
    timer_.stop();
    return;
  }
  deadlineNs_ = *deadlineNs;
  ArmForTimeLeft();
}

void PreciseTimerClockSource::ArmForTimeLeft() {
  constexpr std::int64_t NsPerMs = 1'000'000;
  const std::int64_t leftNs = std::max<std::int64_t>(0, deadlineNs_ - NowNs());
  // Rounding down could fire early: 2'300'000 ns left gives 3 ms, while a deadline already past
  // gives 0 and fires once control returns to the event loop.
  timer_.start(std::chrono::milliseconds((leftNs + NsPerMs - 1) / NsPerMs));
}

void PreciseTimerClockSource::Fired() {
  if (armedFor_ == nullptr) return;
  if (NowNs() < deadlineNs_) {
    ArmForTimeLeft();
    return;
  }
  armedFor_->Wake();
}

}  // namespace ringwave::qt

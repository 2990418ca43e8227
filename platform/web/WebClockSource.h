// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

#include "platform/BeatClock.h"

namespace ringwave::web {

// Wakes the beat clock through a browser timer (setTimeout). A browser timer takes milliseconds
// relative to now and may fire a little early, and late by any amount in a background tab; the
// deadlines stay absolute here, so the timer is armed for the time left to the deadline, rounded
// up, and armed again for what is left if it fires early. A late wake-up is one wake-up: the beat
// clock merges the beats it missed.
class WebClockSource final : public ClockSource {
 public:
  WebClockSource() = default;
  ~WebClockSource() override;
  WebClockSource(const WebClockSource&) = delete;
  WebClockSource& operator=(const WebClockSource&) = delete;

  // Nanoseconds on the page's steady clock (performance.now()).
  std::int64_t NowNs() const override;
  // The clock is kept only while its wake-up is armed; disarming forgets it.
  void WakeAt(BeatClock& clock, std::optional<std::int64_t> deadlineNs) override;
  // Disarms the wake-up for good: the application has ended.
  void Stop();

 private:
  static void Fired(void* source);
  void ArmForTimeLeft();
  void Cancel();

  BeatClock* armedFor_ = nullptr;
  std::int64_t deadlineNs_ = 0;
  long timeoutId_ = 0;  // 0: no browser timer pending
  bool stopped_ = false;
};

}  // namespace ringwave::web

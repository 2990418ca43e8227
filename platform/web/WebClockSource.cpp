// SPDX-License-Identifier: MIT
#include "platform/web/WebClockSource.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cmath>

namespace ringwave::web {

namespace {

constexpr std::int64_t NsPerMs = 1'000'000;

}  // namespace

WebClockSource::~WebClockSource() {
  Cancel();
}

std::int64_t WebClockSource::NowNs() const {
  // performance.now() in milliseconds, as a double: whole nanoseconds for more than a hundred days.
  return static_cast<std::int64_t>(std::llround(emscripten_get_now() * NsPerMs));
}

void WebClockSource::WakeAt(BeatClock& clock, std::optional<std::int64_t> deadlineNs) {
  armedFor_ = deadlineNs && !stopped_ ? &clock : nullptr;
  Cancel();
  if (armedFor_ == nullptr) return;
  deadlineNs_ = *deadlineNs;
  ArmForTimeLeft();
}

void WebClockSource::Stop() {
  stopped_ = true;
  armedFor_ = nullptr;
  Cancel();
}

void WebClockSource::ArmForTimeLeft() {
  const std::int64_t leftNs = std::max<std::int64_t>(0, deadlineNs_ - NowNs());
  const auto leftMs = static_cast<double>((leftNs + NsPerMs - 1) / NsPerMs);
  timeoutId_ = emscripten_set_timeout(&WebClockSource::Fired, leftMs, this);
}

void WebClockSource::Cancel() {
  if (timeoutId_ == 0) return;
  emscripten_clear_timeout(timeoutId_);
  timeoutId_ = 0;
}

void WebClockSource::Fired(void* source) {
  auto& self = *static_cast<WebClockSource*>(source);
  self.timeoutId_ = 0;
  if (self.armedFor_ == nullptr) return;
  if (self.NowNs() < self.deadlineNs_) {
    self.ArmForTimeLeft();
    return;
  }
  // Waking serves the beat and arms the next wake-up through WakeAt.
  self.armedFor_->Wake();
}

}  // namespace ringwave::web

// SPDX-License-Identifier: MIT
#include "platform/headless/HeadlessBackend.h"

namespace ringwave::headless {

// Runs the beat clock without a window, recording repaints and errors in members instead of
// displaying them. WakeAt stores the clock and its deadline, and ServeBeat wakes that clock once
// the deadline has been reached.
HeadlessBackend::HeadlessBackend(ServiceOrder order) : order_(order) {}

void HeadlessBackend::ServeBeat() {
  ++beatsServed_;
  if (clock_ != nullptr && wakeNs_ && *wakeNs_ <= NowNs()) clock_->Wake();
}

void HeadlessBackend::ServeBeats(std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) ServeBeat();
}

void HeadlessBackend::Show(TForm&) {
  shown_ = true;
}

// An earlier quit request is cleared here. Without a pending deadline the loop ends, since no
// timer could wake it.
void HeadlessBackend::RunLoop() {
  quitRequested_ = false;
  while (!quitRequested_ && wakeNs_) ServeBeat();
}

void HeadlessBackend::Repaint(TPaintBox&, const Damage& damage) {
  ++repaintRequests_;
  lastRepaint_ = damage;
}

void HeadlessBackend::ReportError(std::string_view message) {
  errors_.emplace_back(message);
}

void HeadlessBackend::WakeAt(BeatClock& clock, std::optional<std::int64_t> deadlineNs) {
  clock_ = deadlineNs ? &clock : nullptr;
  wakeNs_ = deadlineNs;
}

}  // namespace ringwave::headless

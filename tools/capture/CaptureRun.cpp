// SPDX-License-Identifier: MIT
#include "tools/capture/CaptureRun.h"

namespace ringwave::capture {

// Drives the window beat by beat and turns each handler call into a HandlerRecord. Serve sets
// beat_ before it acts, and the hook set here runs HandlerDone, which works out changes against
// the values kept from the call before. The hook holds this object's address, so the object must
// stay where it was built.
CaptureRun::CaptureRun(ServiceOrder order) : run_(order) {
  run_.Application().AfterHandler = [this](const TNotifyEvent& handler) { HandlerDone(handler); };
}

void CaptureRun::HandlerDone(const TNotifyEvent& handler) {
  const auto rectangles = Canvas().RectangleCount();
  // Only a press moves Phase other than one sweep on.
  if (handler.Name() != "Button1Click" && BoardVariables.Phase != phaseBefore_) ++sweeps_;
  phaseBefore_ = BoardVariables.Phase;
  if (OnHandler) {
    OnHandler({.Beat = beat_,
               .Handler = handler.Name(),
               .Board = BoardVariables,
               .Timer1 = run_.Form().Timer1->Enabled(),
               .Timer3 = run_.Form().Timer3->Enabled(),
               .Rectangles = rectangles - rectanglesBefore_});
  }
  rectanglesBefore_ = rectangles;
}

RunSummary CaptureRun::Serve(std::int32_t beats, std::span<const std::int32_t> presses) {
  auto press = presses.begin();
  // Counted in 64 bits: with beats at 2147483647, a 32-bit counter would overflow before the loop
  // could end.
  for (std::int64_t beat = 0; beat <= beats; ++beat) {
    beat_ = static_cast<std::int32_t>(beat);
    if (beat > 0) run_.ServeBeat();
    for (; press != presses.end() && *press == beat; ++press) run_.Press();
    if (OnBeat) OnBeat(beat_, Canvas());
  }
  return {
      .BeatsServed = beats, .SweepsCompleted = sweeps_, .Rectangles = Canvas().RectangleCount()};
}

}  // namespace ringwave::capture

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "app/HeadlessForm1.h"

namespace ringwave::capture {

// One handler call, as it stood when the handler returned.
struct HandlerRecord {
  // The beat of a tick (the first beat is 1), or for a press the beats served before it.
  std::int32_t Beat = 0;
  std::string_view Handler;
  BoardState Board;
  bool Timer1 = false;
  bool Timer3 = false;
  // Rectangle calls the handler made.
  std::uint64_t Rectangles = 0;
};

struct RunSummary {
  std::int32_t BeatsServed = 0;
  std::int64_t SweepsCompleted = 0;
  std::uint64_t Rectangles = 0;
};

// The program's own main window on the headless backend, as the program starts it, served beat by
// beat with a report of every handler and every beat. Only one may exist at a time.
class CaptureRun {
 public:
  explicit CaptureRun(ServiceOrder order);

  // Called after every handler.
  std::function<void(const HandlerRecord&)> OnHandler;
  // Called once beat 0 (the presses before the first beat) is done, then after every beat with
  // the presses that follow it.
  std::function<void(std::int32_t beat, const TCanvas& canvas)> OnBeat;

  // Serves that many beats, pressing Button1 once for each entry of presses (ascending) after
  // that many beats.
  RunSummary Serve(std::int32_t beats, std::span<const std::int32_t> presses);

  const TCanvas& Canvas() const { return run_.Canvas(); }
  // The window's background, which the paint box shows before the first press.
  TColor WindowColour() const { return run_.Platform().WindowColour(); }

 private:
  void HandlerDone(const TNotifyEvent& handler);

  HeadlessForm1 run_;
  std::int32_t beat_ = 0;
  std::uint64_t rectanglesBefore_ = 0;
  std::int32_t phaseBefore_ = 0;
  std::int64_t sweeps_ = 0;
};

}  // namespace ringwave::capture

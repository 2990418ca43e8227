// SPDX-License-Identifier: MIT
#include "tests/board/FormRun.h"

#include <utility>

namespace ringwave::testing {

FormRun::FormRun(ServiceOrder order) : run_(order) {
  run_.Canvas().RecordInto(&rectangles_);
  run_.Application().AfterHandler = [this](const TNotifyEvent& handler) { Record(handler); };
}

FormRun::~FormRun() {
  // Members are destroyed in reverse order, so run_ outlives rectangles_; detaching keeps its
  // canvas from pointing at a destroyed vector.
  run_.Canvas().RecordInto(nullptr);
}

void FormRun::Press() {
  // A test may have changed the board variables since the last handler.
  before_ = BoardVariables;
  run_.Press();
}

void FormRun::ServeBeat() {
  before_ = BoardVariables;
  run_.ServeBeat();
}

void FormRun::ServeBeats(std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) ServeBeat();
}

void FormRun::Record(const TNotifyEvent& handler) {
  // Moving the rectangles out leaves the list empty, so the next record holds just its own call's
  // drawing.
  HandlerCall call{.Name = std::string(handler.Name()),
                   .Beat = run_.BeatsServed(),
                   .Before = before_,
                   .After = BoardVariables,
                   .Timer1Enabled = Form().Timer1->Enabled(),
                   .Timer3Enabled = Form().Timer3->Enabled(),
                   .Rectangles = std::exchange(rectangles_, {})};
  // One beat can run both timers' handlers; the second one's Before is then the first one's After.
  before_ = BoardVariables;
  calls_.push_back(std::move(call));
  // The reference points into calls_, so a later push_back may invalidate it; copy the call to
  // keep it.
  if (AfterCall) AfterCall(calls_.back());
}

}  // namespace ringwave::testing

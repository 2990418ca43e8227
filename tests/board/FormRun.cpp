#include "tests/board/FormRun.h"

#include <utility>

namespace ringwave::testing {

FormRun::FormRun(ServiceOrder order)
    : platform_(order), application_(platform_), form_(CreateFreshForm1(application_)) {
  form_.PaintBox1->Canvas.RecordInto(&rectangles_);
  application_.AfterHandler = [this](const TNotifyEvent& handler) { Record(handler); };
}

FormRun::~FormRun() {
  form_.PaintBox1->Canvas.RecordInto(nullptr);
}

void FormRun::Press() {
  // A test may have changed the board variables since the last handler.
  before_ = BoardVariables;
  form_.Button1->Click();
}

void FormRun::ServeBeat() {
  before_ = BoardVariables;
  platform_.ServeBeat();
}

void FormRun::ServeBeats(std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) ServeBeat();
}

void FormRun::Record(const TNotifyEvent& handler) {
  HandlerCall call{.Name = handler.Name(),
                   .Beat = platform_.BeatsServed(),
                   .Before = before_,
                   .After = BoardVariables,
                   .Timer1Enabled = form_.Timer1->Enabled(),
                   .Timer3Enabled = form_.Timer3->Enabled(),
                   .Rectangles = std::exchange(rectangles_, {})};
  before_ = BoardVariables;
  calls_.push_back(std::move(call));
  if (AfterCall) AfterCall(calls_.back());
}

}  // namespace ringwave::testing

#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "app/Form1.h"
#include "board/BoardState.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/headless/HeadlessBackend.h"

namespace ringwave::testing {

// One handler call of the main window, as it ran.
struct HandlerCall {
  std::string_view Name;  // "Button1Click", "Timer1Timer" or "Timer3Timer"
  std::int64_t Beat = 0;  // the beat it ran in; a press between beats k and k + 1 counts as k
  BoardState Before;
  BoardState After;
  bool Timer1Enabled = false;  // after the call
  bool Timer3Enabled = false;
  std::vector<RectangleCall> Rectangles;  // every Rectangle the call issued, in order
};

// The program's main window on the headless backend, from fresh board variables, with a record of
// every handler call. Only one may live at a time, since the board variables are module-level.
class FormRun {
 public:
  explicit FormRun(ServiceOrder order = ServiceOrder::MostRecentlyEnabledFirst);
  FormRun(const FormRun&) = delete;
  FormRun& operator=(const FormRun&) = delete;
  ~FormRun();

  void Press();
  void ServeBeat();
  void ServeBeats(std::int64_t count);
  std::int64_t Beat() const { return platform_.BeatsServed(); }

  TForm1& Form() const { return form_; }
  const TCanvas& Canvas() const { return form_.PaintBox1->Canvas; }
  const std::vector<HandlerCall>& Calls() const { return calls_; }

  // Called after each handler call has been recorded.
  std::function<void(const HandlerCall& call)> AfterCall;

 private:
  void Record(const TNotifyEvent& handler);

  HeadlessBackend platform_;
  TApplication application_;
  TForm1& form_;
  std::vector<RectangleCall> rectangles_;
  std::vector<HandlerCall> calls_;
  // The board variables as the next handler will find them.
  BoardState before_;
};

}  // namespace ringwave::testing

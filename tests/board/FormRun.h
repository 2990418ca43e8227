// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/HeadlessForm1.h"
#include "board/BoardState.h"
#include "platform/Canvas.h"

namespace ringwave::testing {

// One handler call of the main window, as it ran.
struct HandlerCall {
  std::string Name;       // "Button1Click", "Timer1Timer" or "Timer3Timer"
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
  explicit FormRun(ServiceOrder order = Backend::ProgramOrder);
  FormRun(const FormRun&) = delete;
  FormRun& operator=(const FormRun&) = delete;
  ~FormRun();

  void Press();
  void ServeBeat();
  void ServeBeats(std::int64_t count);
  std::int64_t Beat() const { return run_.BeatsServed(); }

  TForm1& Form() const { return run_.Form(); }
  const TCanvas& Canvas() const { return run_.Canvas(); }
  const std::vector<HandlerCall>& Calls() const { return calls_; }

  // Called after each handler call has been recorded.
  std::function<void(const HandlerCall& call)> AfterCall;

 private:
  void Record(const TNotifyEvent& handler);

  HeadlessForm1 run_;
  std::vector<RectangleCall> rectangles_;
  std::vector<HandlerCall> calls_;
  // The board variables as the next handler will find them.
  BoardState before_;
};

}  // namespace ringwave::testing

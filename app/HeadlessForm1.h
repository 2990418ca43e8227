// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "app/Form1.h"
#include "platform/headless/HeadlessBackend.h"

namespace ringwave {

// The program's main window on the headless backend, started as the program starts: board
// variables zero, both timers off, the paint box in the window's background. Tools and tests run
// it again and again in one process; only one may exist at a time, since the board variables are
// the program's one shared set.
class HeadlessForm1 {
 public:
  // Tests and tools pass another order to run its schedule.
  explicit HeadlessForm1(ServiceOrder order = Backend::ProgramOrder);
  HeadlessForm1(const HeadlessForm1&) = delete;
  HeadlessForm1& operator=(const HeadlessForm1&) = delete;

  // A click on Button1.
  void Press() { form_.Button1->Click(); }
  void ServeBeat() { backend_.ServeBeat(); }
  void ServeBeats(std::int64_t count) { backend_.ServeBeats(count); }
  std::int64_t BeatsServed() const { return backend_.BeatsServed(); }

  const headless::HeadlessBackend& Platform() const { return backend_; }
  TForm1& Form() const { return form_; }
  TApplication& Application() { return application_; }
  TCanvas& Canvas() const { return form_.PaintBox1->Canvas; }
  // What the paint box shows now, kept.
  std::vector<Pixel> Picture() const;

 private:
  headless::HeadlessBackend backend_;
  TApplication application_;
  TForm1& form_;
};

}  // namespace ringwave

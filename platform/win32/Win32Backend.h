// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/Backend.h"

namespace ringwave::win32 {

// The program on Windows: the Windows API for the window and its controls (FormWindow.h), a
// waitable timer armed at the beat clock's deadlines and waited on together with the message queue
// (WaitableTimerClockSource.h), and the paint box's picture in a DIB section that the canvas draws
// into and the paint box blits from (PaintBoxView.h).
class Win32Backend final : public Backend {
 public:
  Win32Backend();
  ~Win32Backend() override;

  ClockSource& Clock() override;
  // The system colour of button faces, which Windows fills a window's client area with.
  TColor WindowColour() const override;
  void Show(TForm& form) override;
  // Destroys the form's window with its controls and the reports it owns.
  void Forget(TForm& form) override;
  void RunLoop() override;
  void Quit() override;
  void Repaint(TPaintBox& box, const Damage& damage) override;
  // The paint box's window describes it anew to accessibility clients.
  void PictureChanged(TPaintBox& box) override;
  // Opens a modeless report window once the handler has returned (ErrorReportWindows.h).
  void ReportError(std::string_view message) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace ringwave::win32

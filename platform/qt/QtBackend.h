// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/Backend.h"
#include "platform/Component.h"

class QWidget;

namespace ringwave::qt {

// The real program's platform: Qt 6 Widgets for the window and its controls, and a beat clock of
// absolute deadlines (DefaultClockSource.h), since Qt's own timers round to whole milliseconds and
// drift.
class QtBackend final : public Backend {
 public:
  // Connects to the window system; Qt takes its own options out of argv. The program icon waits
  // until the window has painted once.
  QtBackend(int& argc, char** argv);
  ~QtBackend() override;

  // The program's last step, once its application and forms are gone: lets go of the window and
  // the clock, and on Wayland ends the process with this exit code before Qt's display teardown,
  // which can hang (WaylandTeardown.h). Elsewhere it returns, and the backend goes as usual.
  void LeaveAfterRun(int exitCode);

  ClockSource& Clock() override;
  TColor WindowColour() const override;
  void Show(TForm& form) override;
  void Forget(TForm& form) override;
  void RunLoop() override;
  void Quit() override;
  void Repaint(TPaintBox& box, const Damage& damage) override;
  // Gives the paint box's widget its new accessible description.
  void PictureChanged(TPaintBox& box) override;
  // Shows a dialog without a nested event loop, so no handler runs inside another.
  void ReportError(std::string_view message) override;

  // The widgets of the shown form and of its controls; nullptr before Show.
  QWidget* NativeWindow() const;
  QWidget* NativeWidget(const TComponent& component) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace ringwave::qt

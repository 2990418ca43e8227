// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "platform/BeatClock.h"
#include "platform/Canvas.h"
#include "platform/Colour.h"

namespace ringwave {

class TForm;
class TPaintBox;

// What a platform backend supplies. The program runs on the Qt one (QtBackend: Linux, on X11 and
// Wayland), the Windows API one (Win32Backend) or the browser one (WebBackend, WebAssembly); the
// headless one (HeadlessBackend) serves tests and tools with a virtual clock and no display.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual ClockSource& Clock() = 0;
  // The order in which a beat serves its due timers. The program's is chosen here, once: most
  // recently enabled first, under which the two ring drivers strictly alternate. Every backend of
  // the program keeps it; only the headless one takes another, so that tests and the capture tool
  // can run the schedules of the other two orders.
  static constexpr ServiceOrder ProgramOrder = ServiceOrder::MostRecentlyEnabledFirst;
  virtual ServiceOrder Order() const { return ProgramOrder; }
  // The window's background, which a paint box shows until the program draws on it.
  virtual TColor WindowColour() const = 0;
  // Builds the form's window and shows it.
  virtual void Show(TForm& form) = 0;
  // The form is about to go: whatever the backend built for it (its window and widgets) goes now,
  // so nothing of the backend's outlives the components it shows. A backend that keeps nothing of
  // a form's has nothing to do.
  virtual void Forget(TForm&) {}
  // Delivers events until Quit.
  virtual void RunLoop() = 0;
  virtual void Quit() = 0;
  // Asks for one repaint of what changed on the paint box: its blocks, all shown at once. The
  // damage is the canvas's own and is cleared once this returns.
  virtual void Repaint(TPaintBox& box, const Damage& damage) = 0;
  // What the paint box Shows has changed: a backend that describes the paint box to assistive
  // technology tells it now. Called on those changes only, never once a beat.
  virtual void PictureChanged(TPaintBox&) {}
  // Tells the user about an error that escaped a handler. Its line on standard error is written
  // already (WriteErrorLine).
  virtual void ReportError(std::string_view message) = 0;
};

}  // namespace ringwave

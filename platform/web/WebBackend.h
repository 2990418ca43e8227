// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/Backend.h"

namespace ringwave::web {

// The program in a browser, as WebAssembly: the form is a window of the page with a <canvas> for
// each paint box and a native <button> for each button; the canvas's pixels live in the module's
// memory and each beat puts the blocks that changed onto the <canvas>, through the OffscreenCanvas
// it hands its drawing to where the browser has one (PageCalls.js); the beat clock wakes through a
// browser timer (WebClockSource.h). The browser runs the event loop: RunLoop hands
// it the events and returns, so what main builds must outlive main.
class WebBackend final : public Backend {
 public:
  WebBackend();
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // Windows' button face, as on the desktop; the page's box for the form has it too.
  TColor WindowColour() const override { return DefaultWindowColour; }
  ClockSource& Clock() override;
  // Takes over the form's window that the page shows while the module starts (FormMarkup.h), its
  // buttons made ready, or puts the window on a page that has none; gives the first button the
  // focus.
  void Show(TForm& form) override;
  // Takes the form's box off the page; no event of it arrives afterwards.
  void Forget(TForm& form) override;
  // Returns at once: from here on the browser delivers the clicks and the timer.
  void RunLoop() override;
  // No handler runs afterwards.
  void Quit() override;
  void Repaint(TPaintBox& box, const Damage& damage) override;
  // The canvas is an image (role img) labelled with the paint box's name; its description is the
  // text of its fallback content, which this brings up to date.
  void PictureChanged(TPaintBox& box) override;
  // Shows the message on the page over the window's bottom, as a desktop's error dialog comes over
  // its window, one report at a time (a handler that failed on every beat would add 64 a second);
  // while one is shown, a new one is not. The console has every error already: the line on standard
  // error, which the page writes to the console as an error.
  void ReportError(std::string_view message) override;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace ringwave::web

// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/BeatClock.h"
#include "platform/Canvas.h"
#include "platform/Colour.h"
#include "platform/Form.h"

// Names with a T prefix (TApplication, TForm, TButton, TPaintBox, TCanvas, TTimer, TColor) and
// the cl colour constants follow the Object Pascal GUI class library that the program's window code
// was written for, so that code reads here as it did there. Names without it (Backend, BeatClock,
// Damage, PixelStore) are this layer's own, and spell colour the British way (WindowColour,
// Colour.h); only the library's names keep "Color" (TColor, Pen.Color).

namespace ringwave {

// What a platform backend supplies. The Qt backend is the real program; the headless one serves
// tests and tools with a virtual clock and no display.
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
  // The paint box's Picture has changed: a backend that describes the paint box to assistive
  // technology tells it now. Called on those changes only, never once a beat.
  virtual void PictureChanged(TPaintBox&) {}
  // Tells the user about an error that escaped a handler.
  virtual void ReportError(std::string_view message) = 0;
};

class TApplication final : private TimerDispatcher {
 public:
  explicit TApplication(Backend& backend);
  // Each backend lets go of its forms first (Backend::Forget).
  ~TApplication() override;

  // Nothing to do: a backend is ready once it is built. Kept so that main starts the program in the
  // steps it always has: initialise the application, create the main form, run.
  void Initialize() {}
  // Builds a form from its description. The first form created becomes the main form; it stays
  // hidden until Run.
  template <class Form>
  Form& CreateForm() {
    auto form = std::make_unique<Form>(*this);
    form->Load();
    Form& created = *form;
    forms_.push_back(std::move(form));
    return created;
  }
  // Shows the main form and delivers events until the application is told to end.
  void Run();
  void Terminate();

  TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }
  Backend& Platform() { return backend_; }
  BeatClock& Clock() { return clock_; }

  // Runs one handler as the event loop does: an exception that escapes it is reported and the loop
  // goes on.
  void Dispatch(TObject& sender, const TNotifyEvent& handler);
  // Called once an event has been handled: each paint box asks for one repaint of what changed,
  // so the screen never shows half of an event, and its Picture is brought up to date.
  void EventDone();

  // Tools watch the handlers through this: called after each handler has returned or failed.
  std::function<void(const TNotifyEvent& handler)> AfterHandler;

 private:
  void DispatchTick(TTimer& timer) override;
  void BeatServed() override { EventDone(); }

  Backend& backend_;
  BeatClock clock_;
  std::vector<std::unique_ptr<TForm>> forms_;
};

}  // namespace ringwave

// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Backend.h"
#include "platform/BeatClock.h"
#include "platform/Form.h"
#include "platform/FormHost.h"

// Names with a T prefix (TApplication, TForm, TButton, TPaintBox, TCanvas, TTimer, TColor) and
// the cl colour constants follow the Object Pascal GUI class library that the program's window code
// was written for, so that code reads here as it did there. Names without it (Backend, BeatClock,
// Damage, PixelStore) are this layer's own, and spell colour the British way (WindowColour,
// Colour.h); only the library's names keep "Color" (TColor, Pen.Color).

namespace ringwave {

class TApplication final : public FormHost, private TimerDispatcher {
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
  void Terminate() override;

  TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }
  Backend& Platform() { return backend_; }
  BeatClock& Clock() override { return clock_; }
  TColor WindowColour() const override { return backend_.WindowColour(); }

  // As FormHost says: a handler run as the loop runs it, and what follows each event.
  void Dispatch(TObject& sender, TNotifyEvent handler) override;
  void EventDone() override;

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

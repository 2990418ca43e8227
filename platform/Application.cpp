// SPDX-License-Identifier: MIT
#include "platform/Application.h"

#include <exception>
#include <optional>
#include <string>

#include "platform/ErrorLine.h"

namespace ringwave {

TApplication::TApplication(Backend& backend)
    : backend_(backend), clock_(backend.Clock(), *this, backend.Order()) {}

// The body runs before forms_ is destroyed, so the backend forgets each form while it still
// exists.
TApplication::~TApplication() {
  for (const auto& form : forms_) backend_.Forget(*form);
}

void TApplication::Run() {
  // Without a main form nothing is shown, but the loop still runs.
  if (auto* form = MainForm()) backend_.Show(*form);
  backend_.RunLoop();
}

void TApplication::Terminate() {
  backend_.Quit();
}

// No exception from a handler gets past this point: it becomes a line naming the handler, written
// and passed to the backend. AfterHandler runs after a failure too, but not for an unbound
// handler.
void TApplication::Dispatch(TObject& sender, TNotifyEvent handler) {
  if (!handler.IsBound()) return;
  std::optional<std::string> failure;
  try {
    handler(sender);
  } catch (const std::exception& error) {
    failure = std::string(handler.Name()) + ": " + error.what();
  } catch (...) {
    failure = std::string(handler.Name()) + ": unknown error";
  }
  if (failure) {
    WriteErrorLine(*failure);
    backend_.ReportError(*failure);
  }
  if (AfterHandler) AfterHandler(handler);
}

void TApplication::DispatchTick(TTimer& timer) {
  Dispatch(timer, timer.OnTimer());
}

void TApplication::EventDone() {
  for (const auto& form : forms_) {
    for (TPaintBox* box : form->PaintBoxes()) {
      auto& canvas = box->Canvas;
      if (!canvas.Damage().IsEmpty()) {
        backend_.Repaint(*box, canvas.Damage());
        canvas.ClearDamage();
      }
      const PictureState picture = PictureStateOf(canvas, clock_);
      // Compared with what the box last showed, so the backend hears of a change once, even if
      // nothing was drawn.
      if (picture != box->Shows) {
        box->Shows = picture;
        backend_.PictureChanged(*box);
      }
    }
  }
}

}  // namespace ringwave

// SPDX-License-Identifier: MIT
#include "platform/web/WebBackend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "platform/ErrorLine.h"
#include "platform/Form.h"
#include "platform/web/DeviceImage.h"
#include "platform/web/FormMarkup.h"
#include "platform/web/PutAreas.h"
#include "platform/web/WebClockSource.h"

// The page's side, in PageCalls.js.
extern "C" {
void ringwave_show_form(const char* id, const char* markup, const char* title);
bool ringwave_make_canvas(const char* id, void* view);
void ringwave_describe_canvas(const char* id, const char* text);
void ringwave_resize_canvas(const char* id, int width, int height);
void ringwave_put_image(const void* view, const void* pixels, int width, int height, int left,
                        int top, int areaWidth, int areaHeight);
void ringwave_focus(const char* id);
void ringwave_remove_form(const char* id);
void ringwave_report_error(const char* message);
}

namespace ringwave::web {

namespace {

std::string Selector(const TComponent& component) {
  return "#" + component.Name();
}

}  // namespace

// A paint box on the page, and its picture at the device's resolution.
struct PaintBoxView {
  PaintBoxView(WebBackend& owner, TPaintBox& box) : Owner(owner), Box(box), Image(box.Canvas) {}

  WebBackend& Owner;
  TPaintBox& Box;
  DeviceImage Image;
  // Nothing is drawn while no one can see it; the board goes on meanwhile, and the page shown
  // again has its whole picture put once.
  bool PageHidden = false;

  // The browser reported how many device pixels the paint box covers. The first report usually
  // confirms what the device pixel ratio said at the start.
  void Resize(std::int32_t deviceWidth, std::int32_t deviceHeight) {
    if (!Image.Fit(deviceWidth, deviceHeight)) return;
    ringwave_resize_canvas(Box.Name().c_str(), Image.Width(), Image.Height());
    Refresh();
  }

  // Puts the whole picture again, as after the canvas was resized or its context restored.
  void Refresh() {
    if (PageHidden) return;
    Image.Copy({0, 0, Box.Canvas.Width(), Box.Canvas.Height()});
    Put({0, 0, Image.Width(), Image.Height()});
  }

  // Only the changed blocks: the puts of a beat all come before the browser renders again, so
  // together they reach the screen as one whole frame.
  void Show(const Damage& damage) {
    if (PageHidden) return;
    puts_.Clear();
    for (const PixelRect& block : damage.Blocks()) {
      Image.Copy(block);
      puts_.Add(Image.DeviceArea(block));
    }
    for (const PixelRect& area : puts_.Areas()) Put(area);
  }

  void PageVisibilityChanged(bool hidden) {
    PageHidden = hidden;
    Refresh();
  }

  // From the image onto the <canvas>, a rectangle of device pixels.
  void Put(const PixelRect& area) const {
    ringwave_put_image(this, Image.Words().data(), Image.Width(), Image.Height(), area.Left,
                       area.Top, area.Right - area.Left, area.Bottom - area.Top);
  }

 private:
  PutAreas puts_;
};

struct ButtonView {
  ButtonView(WebBackend::State& owner, TButton& button) : Owner(owner), Button(button) {}
  WebBackend::State& Owner;
  TButton& Button;
};

struct WebBackend::State {
  WebClockSource clock;
  bool quit = false;
  const TForm* form = nullptr;
  // Their addresses go to the browser's callbacks, so they stay put until the form goes.
  std::vector<std::unique_ptr<PaintBoxView>> paintBoxes;
  std::vector<std::unique_ptr<ButtonView>> buttons;

  static EM_BOOL Clicked(int, const EmscriptenMouseEvent*, void* view) {
    auto& button = *static_cast<ButtonView*>(view);
    if (!button.Owner.quit) button.Button.Click();
    return EM_TRUE;
  }

  void Forget() {
    if (form == nullptr) return;
    for (const auto& view : buttons) {
      emscripten_set_click_callback(Selector(view->Button).c_str(), nullptr, EM_FALSE, nullptr);
    }
    ringwave_remove_form(form->Name().c_str());
    buttons.clear();
    paintBoxes.clear();
    form = nullptr;
  }
};

WebBackend::WebBackend() : state_(std::make_unique<State>()) {}

WebBackend::~WebBackend() {
  state_->Forget();
}

ClockSource& WebBackend::Clock() {
  return state_->clock;
}

void WebBackend::Show(TForm& form) {
  State& state = *state_;
  state.Forget();
  state.form = &form;
  ringwave_show_form(form.Name().c_str(),
                     FormMarkup(form, WindowColour(), Readiness::Running).c_str(),
                     form.Caption.c_str());
  for (TPaintBox* box : form.PaintBoxes()) {
    auto& view = *state.paintBoxes.emplace_back(std::make_unique<PaintBoxView>(*this, *box));
    view.PageHidden = ringwave_make_canvas(box->Name().c_str(), &view);
    PictureChanged(*box);
    // The observer reports the device's pixels exactly once the page is laid out; until then the
    // device pixel ratio tells.
    const double ratio = emscripten_get_device_pixel_ratio();
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size(Selector(*box).c_str(), &cssWidth, &cssHeight);
    view.Resize(static_cast<std::int32_t>(std::lround(cssWidth * ratio)),
                static_cast<std::int32_t>(std::lround(cssHeight * ratio)));
  }
  const std::vector<TButton*> tabOrder = form.ButtonsInTabOrder();
  for (TButton* button : tabOrder) {
    auto& view = *state.buttons.emplace_back(std::make_unique<ButtonView>(state, *button));
    emscripten_set_click_callback(Selector(*button).c_str(), &view, EM_FALSE, &State::Clicked);
  }
  if (!tabOrder.empty()) ringwave_focus(tabOrder.front()->Name().c_str());
}

void WebBackend::Forget(TForm& form) {
  if (state_->form == &form) state_->Forget();
}

void WebBackend::RunLoop() {
  state_->quit = false;
}

void WebBackend::Quit() {
  state_->quit = true;
  state_->clock.Stop();
}

void WebBackend::Repaint(TPaintBox& box, const Damage& damage) {
  for (const auto& view : state_->paintBoxes) {
    if (&view->Box == &box) view->Show(damage);
  }
}

void WebBackend::PictureChanged(TPaintBox& box) {
  if (state_->form == nullptr) return;
  for (const auto& view : state_->paintBoxes) {
    if (&view->Box == &box) {
      ringwave_describe_canvas(box.Name().c_str(),
                               std::string(box.AccessibleDescription()).c_str());
    }
  }
}

void WebBackend::ReportError(std::string_view message) {
  ringwave_report_error(std::string(message).c_str());
}

}  // namespace ringwave::web

// The browser's calls back into the backend, for a view that is on the page: a view's observer
// and its listeners go with it (ringwave_remove_form).
extern "C" {

EMSCRIPTEN_KEEPALIVE void ringwave_web_paint_box_resized(ringwave::web::PaintBoxView* view,
                                                         int deviceWidth, int deviceHeight) {
  try {
    view->Resize(deviceWidth, deviceHeight);
  } catch (const std::exception& error) {
    const std::string failure = std::string("showing ") + view->Box.Name() + ": " + error.what();
    ringwave::WriteErrorLine(failure);
    view->Owner.ReportError(failure);
  }
}

EMSCRIPTEN_KEEPALIVE void ringwave_web_paint_box_restored(ringwave::web::PaintBoxView* view) {
  view->Refresh();
}

EMSCRIPTEN_KEEPALIVE void ringwave_web_page_visibility_changed(ringwave::web::PaintBoxView* view,
                                                               bool hidden) {
  view->PageVisibilityChanged(hidden);
}

}  // extern "C"

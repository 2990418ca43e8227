// SPDX-License-Identifier: MIT
#include "platform/web/WebBackend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "platform/ErrorLine.h"
#include "platform/web/DeviceImage.h"
#include "platform/web/WebClockSource.h"

// The page's side, in the browser's own terms. Elements are found by their ids, which are the
// components' names.

// The form's box, at the top of the page, in the window's background.
EM_JS(void, ringwave_create_form,
      (const char* id, const char* caption, int width, int height, const char* background), {
        var form = document.createElement('div');
        form.id = UTF8ToString(id);
        form.className = 'ringwave-form';
        var style = form.style;
        style.position = 'relative';
        style.overflow = 'hidden';
        style.width = width + 'px';
        style.height = height + 'px';
        style.background = UTF8ToString(background);
        document.title = UTF8ToString(caption);
        document.body.prepend(form);
      });

EM_JS(void, ringwave_place,
      (const char* formId, const char* tag, const char* id, int left, int top, int width,
       int height),
      {
        var element = document.createElement(UTF8ToString(tag));
        element.id = UTF8ToString(id);
        var style = element.style;
        style.position = 'absolute';
        style.boxSizing = 'border-box';
        style.margin = '0';
        style.left = left + 'px';
        style.top = top + 'px';
        style.width = width + 'px';
        style.height = height + 'px';
        document.getElementById(UTF8ToString(formId)).appendChild(element);
      });

EM_JS(void, ringwave_make_button, (const char* id, const char* caption), {
  var button = document.getElementById(UTF8ToString(id));
  button.type = 'button';
  button.textContent = UTF8ToString(caption);
});

// The canvas shows its backing store one to one on the device's pixels, which a ResizeObserver
// reports exactly; nearest-neighbour, should the browser still scale it. The observer's count is
// kept only where it agrees with the device pixel ratio to a pixel: under an emulated ratio
// (DevTools) it counts the real device's pixels. Where the ratio changes without the observer
// telling, a resize of the page measures again. Each size reported, and a context the browser
// gave back after losing it, has the whole picture put again.
EM_JS(void, ringwave_make_canvas, (const char* id, int width, int height, void* view), {
  var canvas = document.getElementById(UTF8ToString(id));
  canvas.width = width;
  canvas.height = height;
  canvas.style.display = 'block';
  canvas.style.imageRendering = 'pixelated';
  canvas.setAttribute('role', 'img');
  canvas.setAttribute('aria-label', canvas.id);
  canvas.getContext('2d', {alpha : false});
  var ratio = devicePixelRatio;
  // An observed count of NaN is none: the ratio tells.
  var device = function(observed, cssPixels) {
    var estimate = cssPixels * devicePixelRatio;
    return Math.abs(observed - estimate) <= 1 ? observed : Math.round(estimate);
  };
  var report = function(observedWidth, observedHeight) {
    ratio = devicePixelRatio;
    _ringwave_web_paint_box_resized(view, device(observedWidth, canvas.clientWidth),
                                    device(observedHeight, canvas.clientHeight));
  };
  var observer = new ResizeObserver(function(entries) {
    var box = entries[entries.length - 1].devicePixelContentBoxSize;
    report(box ? box[0].inlineSize : NaN, box ? box[0].blockSize : NaN);
  });
  try {
    observer.observe(canvas, {box : 'device-pixel-content-box'});
  } catch (error) {
    observer.observe(canvas);
  }
  var resized = function() {
    if (devicePixelRatio != ratio) report(NaN, NaN);
  };
  addEventListener('resize', resized);
  canvas.addEventListener(
      'contextrestored', function() { _ringwave_web_paint_box_restored(view); });
  canvas.ringwaveStop = function() {
    observer.disconnect();
    removeEventListener('resize', resized);
  };
});

// The canvas's description, for assistive technology: the text of a visually hidden element that
// the canvas names as its description, and a polite live region, so a screen reader reads out a
// change once the user is idle.
EM_JS(void, ringwave_describe_canvas, (const char* id, const char* text), {
  var canvas = document.getElementById(UTF8ToString(id));
  var descriptionId = canvas.id + 'Description';
  var description = document.getElementById(descriptionId);
  if (!description) {
    description = document.createElement('span');
    description.id = descriptionId;
    description.setAttribute('aria-live', 'polite');
    var style = description.style;
    style.position = 'absolute';
    style.width = '1px';
    style.height = '1px';
    style.overflow = 'hidden';
    style.clipPath = 'inset(50%)';
    style.whiteSpace = 'nowrap';
    canvas.after(description);
    canvas.setAttribute('aria-describedby', descriptionId);
  }
  description.textContent = UTF8ToString(text);
});

EM_JS(void, ringwave_resize_canvas, (const char* id, int width, int height), {
  var canvas = document.getElementById(UTF8ToString(id));
  canvas.width = width;
  canvas.height = height;
});

// One put a beat: the image is a view of the module's memory, so only the dirty rectangle is
// copied, and it reaches the screen as one frame.
EM_JS(void, ringwave_put_image,
      (const char* id, const void* pixels, int width, int height, int left, int top, int areaWidth,
       int areaHeight),
      {
        var canvas = document.getElementById(UTF8ToString(id));
        var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
        canvas.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0, left, top,
                                             areaWidth, areaHeight);
      });

EM_JS(void, ringwave_focus, (const char* id), {
  var element = document.getElementById(UTF8ToString(id));
  if (element) element.focus({focusVisible : true});
});

EM_JS(void, ringwave_remove_form, (const char* id), {
  var form = document.getElementById(UTF8ToString(id));
  if (!form) return;
  form.querySelectorAll('canvas').forEach(function(canvas) {
    if (canvas.ringwaveStop) canvas.ringwaveStop();
  });
  form.remove();
});

// The report stays until its OK button closes it, which gives the focus back to the form; a
// report still open takes no other.
EM_JS(void, ringwave_report_error, (const char* message), {
  var text = UTF8ToString(message);
  if (document.getElementById('ErrorReport')) return;
  var report = document.createElement('div');
  report.id = 'ErrorReport';
  report.className = 'ringwave-error-report';
  report.setAttribute('role', 'alert');
  var paragraph = document.createElement('p');
  paragraph.textContent = text;
  var ok = document.createElement('button');
  ok.type = 'button';
  ok.textContent = 'OK';
  ok.addEventListener(
      'click', function() {
        var hadFocus = report.contains(document.activeElement);
        report.remove();
        var control = document.querySelector('.ringwave-form button');
        if (hadFocus && control) control.focus();
      });
  report.append(paragraph, ok);
  document.body.appendChild(report);
});

namespace ringwave {

namespace {

std::string CssColour(TColor colour) {
  const auto bgr = static_cast<std::uint32_t>(colour);
  return "rgb(" + std::to_string(bgr & 0xFFu) + ", " + std::to_string((bgr >> 8) & 0xFFu) + ", " +
         std::to_string((bgr >> 16) & 0xFFu) + ")";
}

std::string Selector(const TComponent& component) {
  return "#" + component.Name();
}

}  // namespace

// A paint box on the page, and its picture at the device's resolution.
struct PaintBoxView {
  PaintBoxView(WebBackend& owner, TPaintBox& box, TColor background)
      : Owner(owner), Box(box), Image(box.Canvas, background) {}

  WebBackend& Owner;
  TPaintBox& Box;
  DeviceImage Image;

  // The browser reported how many device pixels the paint box covers. The first report usually
  // confirms what the device pixel ratio said at the start.
  void Resize(std::int32_t deviceWidth, std::int32_t deviceHeight) {
    if (!Image.Fit(deviceWidth, deviceHeight)) return;
    ringwave_resize_canvas(Box.Name().c_str(), Image.Width(), Image.Height());
    Refresh();
  }

  // Puts the whole picture again, as after the canvas was resized or its context restored.
  void Refresh() {
    Image.Copy({0, 0, Box.Canvas.Width(), Box.Canvas.Height()});
    Put({0, 0, Image.Width(), Image.Height()});
  }

  void Show(const Damage& damage) {
    for (const PixelRect& block : damage.Blocks()) Image.Copy(block);
    Put(Image.DeviceArea(damage.Bounds()));
  }

  // From the image onto the <canvas>, a rectangle of device pixels.
  void Put(const PixelRect& area) const {
    ringwave_put_image(Box.Name().c_str(), Image.Words().data(), Image.Width(), Image.Height(),
                       area.Left, area.Top, area.Right - area.Left, area.Bottom - area.Top);
  }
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

TColor WebBackend::WindowColour() const {
  return ButtonFaceColour;
}

ClockSource& WebBackend::Clock() {
  return state_->clock;
}

void WebBackend::Show(TForm& form) {
  State& state = *state_;
  state.Forget();
  state.form = &form;
  const std::string formId = form.Name();
  ringwave_create_form(formId.c_str(), form.Caption.c_str(), form.ClientWidth, form.ClientHeight,
                       CssColour(WindowColour()).c_str());
  std::vector<TButton*> tabOrder;
  for (const auto& component : form.Components()) {
    if (auto* button = dynamic_cast<TButton*>(component.get())) {
      tabOrder.push_back(button);
    } else if (auto* box = dynamic_cast<TPaintBox*>(component.get())) {
      const TCanvas& canvas = box->Canvas;
      auto& view = *state.paintBoxes.emplace_back(
          std::make_unique<PaintBoxView>(*this, *box, WindowColour()));
      ringwave_place(formId.c_str(), "canvas", box->Name().c_str(), box->Left, box->Top, box->Width,
                     box->Height);
      ringwave_make_canvas(box->Name().c_str(), canvas.Width(), canvas.Height(), &view);
      PictureChanged(*box);
      // The observer reports the device's pixels exactly once the page is laid out; until then the
      // device pixel ratio tells.
      const double ratio = emscripten_get_device_pixel_ratio();
      view.Resize(static_cast<std::int32_t>(std::lround(canvas.Width() * ratio)),
                  static_cast<std::int32_t>(std::lround(canvas.Height() * ratio)));
    }
  }
  // The page's tab order is the order of its elements.
  std::stable_sort(tabOrder.begin(), tabOrder.end(),
                   [](const TButton* first, const TButton* second) {
                     return first->TabOrder < second->TabOrder;
                   });
  for (TButton* button : tabOrder) {
    ringwave_place(formId.c_str(), "button", button->Name().c_str(), button->Left, button->Top,
                   button->Width, button->Height);
    ringwave_make_button(button->Name().c_str(), button->Caption.c_str());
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

}  // namespace ringwave

// The browser's calls back into the backend, for a view that is on the page: a view's observer
// and its listeners go with it (ringwave_remove_form).
extern "C" {

EMSCRIPTEN_KEEPALIVE void ringwave_web_paint_box_resized(ringwave::PaintBoxView* view,
                                                         int deviceWidth, int deviceHeight) {
  try {
    view->Resize(deviceWidth, deviceHeight);
  } catch (const std::exception& error) {
    const std::string failure = std::string("showing ") + view->Box.Name() + ": " + error.what();
    ringwave::WriteErrorLine(failure);
    view->Owner.ReportError(failure);
  }
}

EMSCRIPTEN_KEEPALIVE void ringwave_web_paint_box_restored(ringwave::PaintBoxView* view) {
  view->Refresh();
}

}  // extern "C"

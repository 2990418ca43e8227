// SPDX-License-Identifier: MIT
#include "platform/web/WebBackend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "platform/PictureScale.h"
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

// The canvas shows its backing store one to one on the device's pixels, which the ResizeObserver
// reports exactly; nearest-neighbour, should the browser still scale it. Each size it reports,
// and a context the browser gave back after losing it, has the whole picture put again.
EM_JS(void, ringwave_make_canvas, (const char* id, int width, int height, void* view), {
  var canvas = document.getElementById(UTF8ToString(id));
  canvas.width = width;
  canvas.height = height;
  canvas.style.display = 'block';
  canvas.style.imageRendering = 'pixelated';
  canvas.setAttribute('role', 'img');
  canvas.setAttribute('aria-label', canvas.id);
  canvas.getContext('2d', {alpha : false});
  var observer = new ResizeObserver(function(entries) {
    var entry = entries[entries.length - 1];
    var device = entry.devicePixelContentBoxSize;
    if (device) {
      _ringwave_web_paint_box_resized(view, device[0].inlineSize, device[0].blockSize);
    } else {
      _ringwave_web_paint_box_resized(view, Math.round(entry.contentRect.width * devicePixelRatio),
                                      Math.round(entry.contentRect.height * devicePixelRatio));
    }
  });
  try {
    observer.observe(canvas, {box : 'device-pixel-content-box'});
  } catch (error) {
    observer.observe(canvas);
  }
  canvas.ringwaveObserver = observer;
  canvas.addEventListener(
      'contextrestored', function() { _ringwave_web_paint_box_restored(view); });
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
    if (canvas.ringwaveObserver) canvas.ringwaveObserver.disconnect();
  });
  form.remove();
});

// The report stays until its OK button closes it; a report still open takes no other.
EM_JS(void, ringwave_report_error, (const char* message), {
  var text = UTF8ToString(message);
  console.error(text);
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
      'click', function() { report.remove(); });
  report.append(paragraph, ok);
  document.body.appendChild(report);
});

namespace ringwave {

namespace {

// A canvas pixel, 0xFFRRGGBB, as ImageData holds it: the bytes R, G, B, A, read as one
// little-endian word, which WebAssembly's memory is.
constexpr std::uint32_t ImageDataWord(Pixel pixel) {
  return (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
}

std::string CssColour(TColor colour) {
  const auto bgr = static_cast<std::uint32_t>(colour);
  return "rgb(" + std::to_string(bgr & 0xFFu) + ", " + std::to_string((bgr >> 8) & 0xFFu) + ", " +
         std::to_string((bgr >> 16) & 0xFFu) + ")";
}

std::string Selector(const TComponent& component) {
  return "#" + component.Name();
}

}  // namespace

// A paint box on the page: its canvas's picture at the device's resolution, as ImageData words,
// each canvas pixel a Scale x Scale block; past the blocks, at a fractional device pixel ratio,
// the window's background.
struct PaintBoxView {
  WebBackend& Owner;
  TPaintBox& Box;
  std::uint32_t Background = 0;
  std::int32_t Scale = 1;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint32_t> Image;

  // The browser reported how many device pixels the paint box covers.
  void Resize(std::int32_t deviceWidth, std::int32_t deviceHeight) {
    const TCanvas& canvas = Box.Canvas;
    Scale = std::min(PictureScale(static_cast<double>(deviceWidth) / canvas.Width()),
                     PictureScale(static_cast<double>(deviceHeight) / canvas.Height()));
    // Below a ratio of 1 the browser shrinks the whole picture.
    Width = std::max(deviceWidth, canvas.Width() * Scale);
    Height = std::max(deviceHeight, canvas.Height() * Scale);
    Image.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), Background);
    ringwave_resize_canvas(Box.Name().c_str(), Width, Height);
    Refresh();
  }

  // Puts the whole picture again, as after the canvas was resized or its context restored.
  void Refresh() {
    const PixelRect all{0, 0, Box.Canvas.Width(), Box.Canvas.Height()};
    Copy(all);
    Put({0, 0, Width, Height});
  }

  void Show(const Damage& damage) {
    for (const PixelRect& block : damage.Blocks()) Copy(block);
    const PixelRect& bounds = damage.Bounds();
    Put({bounds.Left * Scale, bounds.Top * Scale, bounds.Right * Scale, bounds.Bottom * Scale});
  }

  // From the canvas into the image, a block of canvas pixels.
  void Copy(const PixelRect& block) {
    const TCanvas& canvas = Box.Canvas;
    const auto pixels = canvas.Pixels();
    const auto imageWidth = static_cast<std::size_t>(Width);
    const auto scale = static_cast<std::size_t>(Scale);
    const auto left = static_cast<std::size_t>(block.Left);
    const auto blockWidth = static_cast<std::size_t>(block.Right - block.Left);
    for (auto y = static_cast<std::size_t>(block.Top); y < static_cast<std::size_t>(block.Bottom);
         ++y) {
      const Pixel* from = pixels.data() + y * static_cast<std::size_t>(canvas.Width()) + left;
      std::uint32_t* row = Image.data() + y * scale * imageWidth + left * scale;
      std::uint32_t* to = row;
      for (std::size_t x = 0; x < blockWidth; ++x)
        to = std::fill_n(to, scale, ImageDataWord(from[x]));
      for (std::size_t copy = 1; copy < scale; ++copy) {
        std::copy(row, to, row + copy * imageWidth);
      }
    }
  }

  // From the image onto the <canvas>, a rectangle of device pixels.
  void Put(const PixelRect& area) const {
    ringwave_put_image(Box.Name().c_str(), Image.data(), Width, Height, area.Left, area.Top,
                       area.Right - area.Left, area.Bottom - area.Top);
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
      auto& view = *state.paintBoxes.emplace_back(std::make_unique<PaintBoxView>(
          PaintBoxView{.Owner = *this,
                       .Box = *box,
                       .Background = ImageDataWord(PixelOf(WindowColour())),
                       .Scale = 1,
                       .Width = canvas.Width(),
                       .Height = canvas.Height(),
                       .Image = {}}));
      ringwave_place(formId.c_str(), "canvas", box->Name().c_str(), box->Left, box->Top, box->Width,
                     box->Height);
      ringwave_make_canvas(box->Name().c_str(), canvas.Width(), canvas.Height(), &view);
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

void WebBackend::ReportError(std::string_view message) {
  ringwave_report_error(("ringwave: " + std::string(message)).c_str());
}

}  // namespace ringwave

// The browser's calls back into the backend, for a view that is on the page: a view's observer
// goes with it (ringwave_remove_form).
extern "C" {

EMSCRIPTEN_KEEPALIVE void ringwave_web_paint_box_resized(ringwave::PaintBoxView* view,
                                                         int deviceWidth, int deviceHeight) {
  try {
    view->Resize(deviceWidth, deviceHeight);
  } catch (const std::exception& error) {
    view->Owner.ReportError(std::string("showing ") + view->Box.Name() + ": " + error.what());
  }
}

EMSCRIPTEN_KEEPALIVE void ringwave_web_paint_box_restored(ringwave::PaintBoxView* view) {
  view->Refresh();
}

}  // extern "C"

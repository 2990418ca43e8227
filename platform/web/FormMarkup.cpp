// SPDX-License-Identifier: MIT
#include "platform/web/FormMarkup.h"

#include <cstdint>

#include "platform/Controls.h"

namespace ringwave::web {

namespace {

// Text and attribute values as HTML holds them.
std::string Escaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string Place(const TControl& control) {
  return "--left: " + std::to_string(control.Left) + "; --top: " + std::to_string(control.Top) +
         "; --width: " + std::to_string(control.Width) +
         "; --height: " + std::to_string(control.Height);
}

std::string CssColour(TColor colour) {
  const auto bgr = static_cast<std::uint32_t>(colour);
  return "rgb(" + std::to_string(bgr & 0xFFu) + ", " + std::to_string((bgr >> 8) & 0xFFu) + ", " +
         std::to_string((bgr >> 16) & 0xFFu) + ")";
}

}  // namespace

std::string FormMarkup(const TForm& form, TColor background, Readiness readiness) {
  const std::string width = std::to_string(form.ClientWidth);
  const std::string height = std::to_string(form.ClientHeight);
  // The caption is the document's title too, which is what assistive technology reads as the
  // window's name: the bar is only drawn.
  std::string markup = "<div class=\"ringwave-window\" style=\"--form-width: " + width +
                       "; --form-height: " + height + "\">\n" +
                       "<div class=\"ringwave-caption\" aria-hidden=\"true\">" +
                       Escaped(form.Caption) + "</div>\n<div class=\"ringwave-form\" id=\"" +
                       Escaped(form.Name()) + "\" style=\"--width: " + width +
                       "; --height: " + height + "; background: " + CssColour(background) + "\">\n";
  for (const TPaintBox* box : form.PaintBoxes()) {
    const std::string id = Escaped(box->Name());
    markup += "<canvas id=\"" + id + "\" role=\"img\" aria-label=\"" + id + "\" width=\"" +
              std::to_string(box->Canvas.Width()) + "\" height=\"" +
              std::to_string(box->Canvas.Height()) + "\" style=\"" + Place(*box) + "\"></canvas>\n";
  }
  for (const TButton* button : form.ButtonsInTabOrder()) {
    markup += "<button id=\"" + Escaped(button->Name()) + "\" type=\"button\" style=\"" +
              Place(*button) + "\"" + (readiness == Readiness::Starting ? " disabled" : "") + ">" +
              Escaped(button->Caption) + "</button>\n";
  }
  markup += "</div>\n</div>\n";
  return markup;
}

}  // namespace ringwave::web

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

}  // namespace

std::string CssColour(TColor colour) {
  const auto bgr = static_cast<std::uint32_t>(colour);
  return "rgb(" + std::to_string(bgr & 0xFFu) + ", " + std::to_string((bgr >> 8) & 0xFFu) + ", " +
         std::to_string((bgr >> 16) & 0xFFu) + ")";
}

std::string FormMarkup(const TForm& form, TColor background, Readiness readiness) {
  const bool starting = readiness == Readiness::Starting;
  const std::string width = std::to_string(form.ClientWidth);
  const std::string height = std::to_string(form.ClientHeight);
  const std::string caption = Escaped(form.Caption);
  // The window is named by its caption; the bar itself is only drawn, so it is not read twice.
  std::string markup = "<div class=\"ringwave-window\" role=\"region\" aria-label=\"" + caption +
                       "\"" + (starting ? " aria-busy=\"true\"" : "") +
                       " style=\"--form-width: " + width + "; --form-height: " + height + "\">\n" +
                       "<div class=\"ringwave-caption\" aria-hidden=\"true\">" + caption +
                       "</div>\n<div class=\"ringwave-form\" id=\"" + Escaped(form.Name()) +
                       "\" style=\"--width: " + width + "; --height: " + height +
                       "; background: " + CssColour(background) + "\">\n";
  bool saidStarting = false;
  for (const TPaintBox* box : form.PaintBoxes()) {
    const std::string id = Escaped(box->Name());
    // The description is the canvas's fallback content, never drawn, and hidden from assistive
    // technology but as the canvas's description, so that it is read once; a change of it is told
    // as the canvas's description changing, as on the desktop.
    markup += "<canvas id=\"" + id + "\" role=\"img\" aria-label=\"" + id +
              "\" aria-describedby=\"" + id + "Description\" width=\"" +
              std::to_string(box->Canvas.Width()) + "\" height=\"" +
              std::to_string(box->Canvas.Height()) + "\" style=\"" + Place(*box) +
              "\"><span id=\"" + id + "Description\" aria-hidden=\"true\">" +
              Escaped(box->AccessibleDescription()) + "</span></canvas>\n";
    if (starting && !saidStarting) {
      markup += "<p class=\"ringwave-starting\" role=\"status\" style=\"" + Place(*box) +
                "\">ringwave is starting\xE2\x80\xA6</p>\n";
      saidStarting = true;
    }
  }
  for (const TButton* button : form.ButtonsInTabOrder()) {
    markup += "<button id=\"" + Escaped(button->Name()) + "\" type=\"button\" style=\"" +
              Place(*button) + "\"" + (starting ? " disabled" : "") + ">" +
              Escaped(button->Caption) + "</button>\n";
  }
  markup += "</div>\n</div>\n";
  return markup;
}

}  // namespace ringwave::web

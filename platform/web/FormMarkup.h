// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "platform/Colour.h"
#include "platform/Form.h"

namespace ringwave::web {

// Whether the form's buttons take input yet: the page shows the form from its first paint, before
// the module has started, with its buttons disabled until then.
enum class Readiness { Starting, Running };

// A form as the page's HTML: a window (.ringwave-window, a region named by its caption) with its
// caption bar and the client area (#name of the form, .ringwave-form) in the window colour, a
// <canvas> for each paint box, holding its description (#nameDescription), and a native <button>
// for each button, in tab order (TForm::ButtonsInTabOrder) after the paint boxes, which makes it
// the page's tab order. While the module starts the window is busy (aria-busy) and says so over its
// first paint box. Places and sizes are in the form's own pixels, as CSS custom properties (--left,
// --top, --width, --height) that the page's style sheet multiplies by the size it shows a form
// pixel at, so the page can fit the form to a small screen. The site's page is written with this
// at build time from the program's own form, and the backend puts the same in its place when the
// module starts, so both show one layout.
std::string FormMarkup(const TForm& form, TColor background, Readiness readiness);

// The colour as CSS writes it: "rgb(240, 240, 240)".
std::string CssColour(TColor colour);

}  // namespace ringwave::web

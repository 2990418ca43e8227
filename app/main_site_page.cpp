// SPDX-License-Identifier: MIT
// Writes, for the site's page, what it shows while the module starts (cmake/WritePage.cmake): the
// program's own main window, built from its description as the program builds it, as the web
// backend puts it on the page (FormMarkup.h), in the web backend's window colour, but with its
// buttons not ready. "title" writes the window's caption, "form" the window, "background" the
// window's colour (for the web app's manifest). Run under node at build time.
#include <iostream>
#include <string_view>

#include "app/HeadlessForm1.h"
#include "platform/Colour.h"
#include "platform/web/FormMarkup.h"

int main(int argc, char** argv) {
  const std::string_view what = argc == 2 ? argv[1] : "";
  const ringwave::HeadlessForm1 run;
  if (what == "title") {
    std::cout << run.Form().Caption;
  } else if (what == "form") {
    std::cout << ringwave::web::FormMarkup(run.Form(), ringwave::DefaultWindowColour,
                                           ringwave::web::Readiness::Starting);
  } else if (what == "background") {
    std::cout << ringwave::web::CssColour(ringwave::DefaultWindowColour);
  } else {
    std::cerr << "usage: site_page title|form|background\n";
    return 2;
  }
  return 0;
}

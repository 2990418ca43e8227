// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/support/ChildProcess.h"
#include "tests/e2e/support/Image.h"
#include "tests/support/ScratchDirectory.h"

namespace ringwave::web {

using e2e::Image;
using e2e::PixelBox;

// Why the web tier cannot run here (no Chromium, chromedriver or python3-selenium, or no site or
// test pages built); nullopt when it can.
std::optional<std::string> MissingForTheWebTier();

// The site under test: the folder that RINGWAVE_WEB_SITE names.
std::filesystem::path SiteFromEnvironment();
// The test pages that the web build makes beside the site (RINGWAVE_WEB_TEST_PAGES): faulty.html
// runs the form whose handlers throw.
std::filesystem::path TestPagesFromEnvironment();

// The screen the browser shows pages on: a window of that many CSS pixels, each that many device
// pixels; a phone (chromedriver's mobile emulation: the page sees a phone's screen of that size and
// ratio, with touch) where Phone is set.
struct BrowserScreen {
  double PixelRatio = 1;
  int Width = 800;
  int Height = 800;
  bool Phone = false;
};

// A box of the page in CSS pixels, with the fractions its layout has.
struct PageBox {
  double X = 0;
  double Y = 0;
  double Width = 0;
  double Height = 0;
};

// What the page knows of the screen: its device pixel ratio, the viewport's size and how wide the
// page is, which is more than the viewport where it scrolls sideways (CSS pixels).
struct PageMetrics {
  double PixelRatio = 0;
  int ViewportWidth = 0;
  int ViewportHeight = 0;
  int ScrollWidth = 0;
};

// One headless Chromium showing pages of the site, served over HTTP on 127.0.0.1, reached only as a
// user's browser is: real input, screenshots of what the page shows, and what the browser knows of
// the page's layout, roles and console. tests/web/browser-driver does the driving; everything it
// starts ends with this.
class BrowserSession {
 public:
  // Starts the browser on the folder's pages (by default the site's), on that screen. Throws
  // std::runtime_error, with the driver's output, when it cannot.
  explicit BrowserSession(const std::filesystem::path& site = SiteFromEnvironment(),
                          const BrowserScreen& screen = {});
  BrowserSession(const BrowserSession&) = delete;
  BrowserSession& operator=(const BrowserSession&) = delete;
  ~BrowserSession();

  // Loads a page of the site afresh.
  void Open(const std::string& page = "index.html");
  // Loads it from the file system, as a user who opens the file does.
  void OpenFile(const std::string& page = "index.html");
  // From now on the server sends the site's file so: "missing", "type TYPE", "broken" (cut short)
  // or "none" (as it is).
  void Fault(const std::string& file, const std::string& how);
  // The page zoomed to that many times its size, as a user zooms it: so many more device pixels
  // a CSS pixel, and fewer CSS pixels in the viewport.
  void Zoom(double zoom);
  // Pages loaded from now on run without WebAssembly.
  void WithoutWebAssembly();
  // The module of every page loaded from now on starts with that environment variable; neither
  // may hold a space.
  void SetEnvironment(const std::string& name, const std::string& value);

  std::string Title();
  // The element's box in CSS pixels of the page; a box with fractions fails.
  PixelBox Rect(const std::string& id);
  // The same, fractions and all.
  PageBox Box(const std::string& id);
  PageMetrics Metrics();
  // The canvas's backing store, in its pixels: width and height.
  std::pair<int, int> CanvasSize(const std::string& id);
  bool Disabled(const std::string& id);
  // Waits until the element is enabled, as the page's buttons are once its module has started;
  // false when it is not within the limit.
  bool WaitUntilEnabled(const std::string& id, std::chrono::seconds limit);
  // All the page's text as it shows it, its lines joined by " | ".
  std::string PageText();
  std::string Role(const std::string& id);
  std::string Label(const std::string& id);
  // The element's accessible description as the browser computes it; empty for none.
  std::string Description(const std::string& id);
  // The element's text as the page shows it, its lines joined by " | "; nullopt where the page has
  // no such element.
  std::optional<std::string> Text(const std::string& id);
  // The id of the element that has the keyboard focus ("-" for none), and whether the browser
  // shows that focus.
  struct Focus {
    std::string Id;
    bool Visible = false;
  };
  Focus Focused();

  void Click(const std::string& id);
  // A touch on the element, as a finger taps it.
  void Tap(const std::string& id);
  // "Space", "Enter" or "Tab", to the focused element.
  void PressKey(const std::string& key);

  // What the page shows in a box of CSS pixels, in device pixels: at a pixel ratio of 2 a box of
  // 450 x 450 CSS pixels gives 900 x 900.
  Image Screenshot(PixelBox page);
  Image Screenshot(PageBox page);

  // "tab": another tab comes to the front. "frozen": the page is frozen as well, as the browser
  // freezes a throttled background tab, its timers stopped.
  void Hide(const std::string& how);
  // Back to the page, running; returns the visibility states the page went through meanwhile, with
  // "put" among them where a canvas had pixels put while the page was hidden.
  std::string Show();

  // Every console message since the browser started, "LEVEL message".
  std::vector<std::string> Console();

  // Loads the page again, as a visitor does.
  void Reload();
  // A touch at that point of the viewport, in CSS pixels.
  void TapAt(double x, double y);
  // Runs the JavaScript in the page as a function's body, waiting for a promise it returns; what it
  // returns, as JSON.
  std::string Script(const std::string& body);
  // A DevTools command with its parameters (JSON); its result, as JSON.
  std::string DevTools(const std::string& method, const std::string& parameters = "{}");
  // The network that slow (kbit/s) with that latency.
  void Throttle(int kilobits, int latencyMilliseconds);
  // Off the network (the browser offline and the server answering nothing), or back on it.
  void Offline(bool offline);

 private:
  std::string Command(const std::string& command);
  std::string ReadLine(std::chrono::steady_clock::time_point deadline);

  testing::ScratchDirectory scratch_;
  int commands_ = -1;
  int replies_ = -1;
  std::string buffered_;
  std::unique_ptr<e2e::ChildProcess> driver_;
};

}  // namespace ringwave::web

// SPDX-License-Identifier: MIT
// The site as a first-time visitor meets it, in headless Chromium, on the screens and links they
// have: a failure said where they look, a start they can see on a slow link, a button a finger
// hits on the smallest phone, an app they can install and run offline, one form that assistive
// technology reads as a window.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tests/e2e/AnimationWatch.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/web/support/WebPage.h"

namespace ringwave::web {
namespace {

using namespace std::chrono_literals;

QJsonValue Json(const std::string& text) {
  QJsonParseError error{};
  // A bare value is no JSON document of Qt's: it is read as an array's one element.
  const auto document =
      QJsonDocument::fromJson(QByteArray::fromStdString("[" + text + "]"), &error);
  if (error.error != QJsonParseError::NoError) {
    throw std::runtime_error("no JSON: " + text);
  }
  return document.array().at(0);
}

std::string Text(const QJsonValue& value) {
  return value.toString().toStdString();
}

// The description the canvas has after a press, and only then.
constexpr const char* MovingBoard = "a 9 by 9 board whose squares slide ring by ring";

// A press shows: the canvas's description becomes the moving board's within the limit.
bool PressShows(BrowserSession& browser) {
  const auto deadline = std::chrono::steady_clock::now() + e2e::PressLimit;
  while (browser.Description("PaintBox1") != MovingBoard) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
  }
  return true;
}

// Waits, to the limit, until the script returns true.
bool WaitFor(BrowserSession& browser, const std::string& script,
             std::chrono::seconds limit = StartLimit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (browser.Script(script) != "true") {
    if (std::chrono::steady_clock::now() >= deadline) return false;
  }
  return true;
}

// What the page shows of its start: the button disabled, the window busy, and the words in it.
struct StartState {
  bool Disabled = false;
  std::string Busy;
  std::string Words;
};

// The state as a script reads it into the array "seen".
constexpr const char* ReadStartScript =
    "const b = document.getElementById('Button1');"
    "const w = document.querySelector('.ringwave-window');"
    "const n = w.querySelector('.ringwave-starting');"
    "const seen = [b.disabled, w.getAttribute('aria-busy') || '-', n ? n.innerText : '-'];";

StartState StartStateOf(const QJsonArray& state) {
  return {state.at(0).toBool(), Text(state.at(1)), Text(state.at(2))};
}

StartState ReadStart(BrowserSession& browser) {
  return StartStateOf(
      Json(browser.Script(std::string(ReadStartScript) + "return seen;")).toArray());
}

// Pages loaded from now on record their start's state once their HTML is in (DOMContentLoaded),
// in window.startSeen, and keep the button they showed then in window.buttonBeforeTheStart, with
// the clicks on it counted in window.clicksOnIt. On a slow link the module is still on its way
// then, whatever the machine's speed.
void RecordTheStart(BrowserSession& browser) {
  browser.DevTools(
      "Page.addScriptToEvaluateOnNewDocument",
      std::string(R"({"source": "addEventListener('DOMContentLoaded', () => {)") + ReadStartScript +
          "window.startSeen = seen; window.buttonBeforeTheStart = b;"
          "window.clicksOnIt = 0; b.addEventListener('click', () => ++window.clicksOnIt);"
          R"(});"})");
}

// The smallest text the page shows, in CSS pixels, and whose it is.
std::pair<double, std::string> SmallestText(BrowserSession& browser) {
  const QJsonArray smallest =
      Json(browser.Script("let size = Infinity, whose = '-';"
                          "const walk = document.createTreeWalker(document.body,"
                          "  NodeFilter.SHOW_TEXT);"
                          "for (let n = walk.nextNode(); n; n = walk.nextNode()) {"
                          "  const e = n.parentElement;"
                          "  if (!n.textContent.trim() || !e.getClientRects().length)"
                          "    continue;"
                          "  const range = document.createRange();"
                          "  range.selectNodeContents(n);"
                          "  if (!range.getClientRects().length) continue;"
                          "  const px = parseFloat(getComputedStyle(e).fontSize);"
                          "  if (px < size) { size = px; whose = e.id || e.className"
                          "    || e.tagName; }"
                          "}"
                          "return [size, whose];"))
          .toArray();
  return {smallest.at(0).toDouble(), Text(smallest.at(1))};
}

// Fails where the box does not lie wholly inside the viewport.
void ExpectInView(const PageBox& box, const PageMetrics& page, const std::string& what) {
  EXPECT_GE(box.X, 0) << what;
  EXPECT_GE(box.Y, 0) << what;
  EXPECT_LE(box.X + box.Width, page.ViewportWidth) << what;
  EXPECT_LE(box.Y + box.Height, page.ViewportHeight) << what;
  std::ostringstream figures;
  figures << box.X << "," << box.Y << " " << box.Width << "x" << box.Height << " in "
          << page.ViewportWidth << "x" << page.ViewportHeight;
  ::testing::Test::RecordProperty(what, figures.str());
}

// A visit that went right leaves no error in the console.
void ExpectNoConsoleError(BrowserSession& browser) {
  for (const auto& message : browser.Console()) {
    EXPECT_FALSE(message.starts_with("SEVERE")) << message;
  }
}

// The site copied to a folder of its own, which a test may change as a new release would.
std::filesystem::path CopyOfTheSite(const testing::ScratchDirectory& scratch) {
  const auto copy = scratch / "site";
  std::filesystem::copy(SiteFromEnvironment(), copy, std::filesystem::copy_options::recursive);
  return copy;
}

std::string Contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Write(const std::filesystem::path& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

// The service worker runs the page, and its cache holds the site's files.
constexpr const char* Kept =
    "return navigator.serviceWorker.ready.then(r => r.active && r.active.state === 'activated'"
    "  && navigator.serviceWorker.controller !== null);";

// One case of a visit: the screen and the visit itself.
struct VisitCase {
  const char* Name;
  BrowserScreen Screen;
  std::function<void(const BrowserScreen&)> Visit;
};

void PrintTo(const VisitCase& visit, std::ostream* out) {
  *out << visit.Name;
}

class Visit : public ::testing::TestWithParam<VisitCase> {};

// The worker's text with each cache name of a build ('ringwave-' and hex digits, quoted) as given.
std::string WithCacheRenamed(const std::string& worker, const std::string& name) {
  const std::string prefix = "'ringwave-";
  std::string renamed;
  std::size_t from = 0;
  for (std::size_t at = worker.find(prefix); at != std::string::npos;
       at = worker.find(prefix, at + 1)) {
    std::size_t end = at + prefix.size();
    while (end < worker.size() && ((worker[end] >= '0' && worker[end] <= '9') ||
                                   (worker[end] >= 'a' && worker[end] <= 'f'))) {
      ++end;
    }
    if (end == at + prefix.size() || end >= worker.size() || worker[end] != '\'') continue;
    renamed += worker.substr(from, at - from) + name;
    from = end + 1;
  }
  return renamed + worker.substr(from);
}

TEST_P(Visit, GoesAsAVisitorNeedsIt) {
  GetParam().Visit(GetParam().Screen);
}

// The module missing: the message comes over the window, inside the viewport, the button still
// disabled and no longer said to be starting.
void FailureInView(const BrowserScreen& screen) {
  BrowserSession browser(SiteFromEnvironment(), screen);
  browser.Fault("ringwave.wasm", "missing");
  browser.Open();
  const auto deadline = std::chrono::steady_clock::now() + StartLimit;
  while (browser.Text("StartFailure").value_or("").empty()) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no message on the page";
  }
  ExpectInView(browser.Box("StartFailure"), browser.Metrics(), "message_box");
  const StartState state = ReadStart(browser);
  EXPECT_TRUE(state.Disabled);
  EXPECT_EQ(state.Busy, "-");
  EXPECT_EQ(state.Words, "-");
  const auto [size, whose] = SmallestText(browser);
  EXPECT_GE(size, 11) << whose;
}

// On a slow link the page says that ringwave is starting while the module has not run, and the
// module's download starts before the script's has ended, so the two overlap; once it runs the
// window is no longer busy.
void SlowLink(const BrowserScreen& screen) {
  BrowserSession browser(SiteFromEnvironment(), screen);
  RecordTheStart(browser);
  browser.Throttle(400, 400);
  browser.Open();
  ASSERT_TRUE(browser.WaitUntilEnabled("Button1", StartLimit));
  const StartState starting =
      StartStateOf(Json(browser.Script("return window.startSeen;")).toArray());
  EXPECT_TRUE(starting.Disabled);
  EXPECT_EQ(starting.Busy, "true");
  EXPECT_NE(starting.Words.find("ringwave is starting"), std::string::npos) << starting.Words;
  const StartState running = ReadStart(browser);
  EXPECT_EQ(running.Busy, "-");
  EXPECT_EQ(running.Words, "-");

  const QJsonArray times =
      Json(browser.Script("const t = n => performance.getEntriesByType('resource')"
                          "  .find(e => e.name.endsWith('/' + n));"
                          "const s = t('ringwave.js'), m = t('ringwave.wasm');"
                          "return [s.startTime, s.responseEnd, m.startTime, m.responseEnd];"))
          .toArray();
  const double scriptStart = times.at(0).toDouble();
  const double scriptEnd = times.at(1).toDouble();
  const double moduleStart = times.at(2).toDouble();
  const double moduleEnd = times.at(3).toDouble();
  EXPECT_LT(moduleStart, scriptEnd) << "the module was fetched only once the script was in";
  ::testing::Test::RecordProperty("script_ms",
                                  std::to_string(scriptStart) + "-" + std::to_string(scriptEnd));
  ::testing::Test::RecordProperty("module_ms",
                                  std::to_string(moduleStart) + "-" + std::to_string(moduleEnd));
  ExpectNoConsoleError(browser);
}

// On the smallest phone the form keeps its proportions, the button takes a finger's tap on at
// least 44 x 44 CSS pixels (as the browser hit-tests it, not as touch adjustment snaps a tap onto
// it), a tap just inside that target's edge presses it, and no text is below 11 CSS pixels.
void SmallestPhone(const BrowserScreen& screen) {
  BrowserSession browser(SiteFromEnvironment(), screen);
  browser.Open();
  ASSERT_TRUE(browser.WaitUntilEnabled("Button1", StartLimit));
  const PageBox form = browser.Box("Form1");
  const double scale = form.Width / Form1ClientArea.Width;
  EXPECT_NEAR(form.Height, Form1ClientArea.Height * scale, 1);
  const PageBox button = browser.Box("Button1");
  EXPECT_NEAR(button.Width, Button1Area.Width * scale, 1);
  EXPECT_NEAR(button.Height, Button1Area.Height * scale, 1);
  EXPECT_NEAR(button.Y - form.Y, Button1Area.Y * scale, 1);
  const auto [size, whose] = SmallestText(browser);
  EXPECT_GE(size, 11) << whose;
  ::testing::Test::RecordProperty("smallest_text_px", std::to_string(size));

  // From the button's middle outwards, in tenths of a CSS pixel, as far as a touch there hits it.
  const QJsonArray target =
      Json(browser.Script("const b = document.getElementById('Button1');"
                          "const r = b.getBoundingClientRect();"
                          "const x = r.x + r.width / 2, y = r.y + r.height / 2;"
                          "const hits = (px, py) => document.elementFromPoint(px, py) === b;"
                          "const reach = (dx, dy) => { let d = 0;"
                          "  while (d < 200 && hits(x + dx * (d + 0.1), y + dy * (d + 0.1)))"
                          "    d += 0.1;"
                          "  return d; };"
                          "return [x - reach(-1, 0), y - reach(0, -1), x + reach(1, 0),"
                          "        y + reach(0, 1)];"))
          .toArray();
  const double left = target.at(0).toDouble();
  const double top = target.at(1).toDouble();
  const double right = target.at(2).toDouble();
  const double bottom = target.at(3).toDouble();
  EXPECT_GE(right - left, 44);
  EXPECT_GE(bottom - top, 44);
  ::testing::Test::RecordProperty(
      "button_px", std::to_string(button.Width) + "x" + std::to_string(button.Height));
  ::testing::Test::RecordProperty(
      "target_px", std::to_string(right - left) + "x" + std::to_string(bottom - top));
  browser.TapAt((left + right) / 2, top + 1);
  EXPECT_TRUE(PressShows(browser)) << "a tap at the target's top edge did not press the button";
  ExpectNoConsoleError(browser);
}

// After one visit the site runs without a network: a reload offline shows the program, which a
// click starts. Then a new release at the same address replaces the kept files on the next
// visit, and the old release's cache goes.
void Offline(const BrowserScreen& screen) {
  const testing::ScratchDirectory scratch;
  const auto site = CopyOfTheSite(scratch);
  BrowserSession browser(site, screen);
  browser.Open();
  ASSERT_TRUE(browser.WaitUntilEnabled("Button1", StartLimit));
  ASSERT_TRUE(WaitFor(browser, Kept)) << "no service worker runs the page";

  browser.Offline(true);
  browser.Reload();
  ASSERT_TRUE(browser.WaitUntilEnabled("Button1", StartLimit))
      << "offline, the module did not start";
  browser.Click("Button1");
  ASSERT_TRUE(PressShows(browser)) << "offline, the press did not show";
  EXPECT_TRUE(ReferenceAnimation().Find(browser.Screenshot(browser.Rect("PaintBox1"))))
      << "offline, no frame of the animation";
  browser.Offline(false);

  // The next release: another page and another worker, whose cache has another name.
  const std::string marker = "<!-- the next release -->";
  Write(site / "index.html", Contents(site / "index.html") + marker + "\n");
  const std::string worker = Contents(site / "service-worker.js");
  const std::string renamed = WithCacheRenamed(worker, "'ringwave-next'");
  ASSERT_NE(renamed, worker) << "the worker names no cache";
  Write(site / "service-worker.js", renamed);
  browser.Reload();
  ASSERT_TRUE(browser.WaitUntilEnabled("Button1", StartLimit));
  EXPECT_TRUE(WaitFor(browser,
                      "return caches.keys().then(k => k.length === 1 && k[0] === 'ringwave-next'"
                      "  && caches.open(k[0]).then(c => c.match('index.html'))"
                      "  .then(r => r.text()).then(t => t.includes('" +
                          marker + "')));"))
      << "the next visit kept the old release: " << browser.Script("return caches.keys();");
  ExpectNoConsoleError(browser);
}

// Chromium has nothing against installing it, served at the top of a site or under a path of
// its own (the manifest's start URL and the worker's scope are the page's folder).
void Installable(const BrowserScreen& screen, const std::string& folder) {
  const testing::ScratchDirectory scratch;
  std::filesystem::path served = SiteFromEnvironment();
  std::string page = "index.html";
  if (!folder.empty()) {
    std::filesystem::create_directory_symlink(served, scratch / folder);
    served = scratch.Path();
    page = folder + "/index.html";
  }
  BrowserSession browser(served, screen);
  browser.Open(page);
  ASSERT_TRUE(browser.WaitUntilEnabled("Button1", StartLimit));
  ASSERT_TRUE(WaitFor(browser, Kept)) << "no service worker runs the page";
  const QJsonObject result = Json(browser.DevTools("Page.getInstallabilityErrors")).toObject();
  const QJsonArray errors = result["installabilityErrors"].toArray();
  EXPECT_TRUE(errors.isEmpty()) << QJsonDocument(errors).toJson().toStdString();
  // The app is the page's folder: its start, its scope and its worker's.
  const std::string folderAddress =
      Text(Json(browser.Script("return location.href.replace(/[^/]*$/, '');")));
  EXPECT_TRUE(folderAddress.ends_with("/" + folder + (folder.empty() ? "" : "/"))) << folderAddress;
  const QJsonObject manifest = Json(browser.DevTools("Page.getAppManifest")).toObject();
  EXPECT_EQ(Text(manifest["url"]), folderAddress + "manifest.webmanifest");
  EXPECT_TRUE(manifest["errors"].toArray().isEmpty());
  EXPECT_EQ(Text(manifest["manifest"].toObject()["startUrl"]), folderAddress + "index.html");
  EXPECT_EQ(Text(manifest["manifest"].toObject()["scope"]), folderAddress);
  EXPECT_EQ(Text(Json(browser.Script("return navigator.serviceWorker.ready.then(r => r.scope);"))),
            folderAddress);
  ::testing::Test::RecordProperty("installability_errors", static_cast<int>(errors.size()));
  ExpectNoConsoleError(browser);
}

// Assistive technology finds the window by its role and name, the paint box as an image with its
// description read once (nowhere else in the tree, nor in the page's text), and the button.
void Accessible(const BrowserScreen& screen) {
  BrowserSession browser(SiteFromEnvironment(), screen);
  browser.Open();
  ASSERT_TRUE(browser.WaitUntilEnabled("Button1", StartLimit));
  const QJsonArray nodes =
      Json(browser.DevTools("Accessibility.getFullAXTree")).toObject()["nodes"].toArray();
  int windows = 0, images = 0, buttons = 0, textsOfTheDescription = 0;
  for (const auto& entry : nodes) {
    const QJsonObject node = entry.toObject();
    if (node["ignored"].toBool()) continue;
    const std::string role = Text(node["role"].toObject()["value"]);
    const std::string name = Text(node["name"].toObject()["value"]);
    const std::string description = Text(node["description"].toObject()["value"]);
    if (role == "region" && name == "Form1") ++windows;
    if ((role == "image" || role == "img") && name == "PaintBox1") {
      ++images;
      EXPECT_EQ(description, "empty");
    }
    if (role == "button" && name == "Button1") ++buttons;
    if (role != "image" && (name == "empty" || description == "empty")) {
      ++textsOfTheDescription;
      ADD_FAILURE() << "the description is read again, as " << role << " \"" << name << "\"";
    }
  }
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(images, 1);
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(textsOfTheDescription, 0);
  EXPECT_EQ(browser.PageText().find("empty"), std::string::npos) << browser.PageText();
  ExpectNoConsoleError(browser);
}

// The button that the page shows before the module starts is the one a press goes through once it
// runs: the module takes over the page's form, and makes no second one.
void OneForm(const BrowserScreen& screen) {
  BrowserSession browser(SiteFromEnvironment(), screen);
  RecordTheStart(browser);
  browser.Throttle(400, 400);
  browser.Open();
  ASSERT_TRUE(browser.WaitUntilEnabled("Button1", StartLimit));
  ASSERT_TRUE(StartStateOf(Json(browser.Script("return window.startSeen;")).toArray()).Disabled)
      << "the button was taken after the module had started";
  browser.Click("Button1");
  EXPECT_TRUE(PressShows(browser));
  EXPECT_EQ(browser.Script("return [window.buttonBeforeTheStart ==="
                           "  document.getElementById('Button1'), window.clicksOnIt,"
                           "  document.querySelectorAll('.ringwave-window, canvas, button')"
                           "  .length];"),
            "[true, 1, 3]");
  ExpectNoConsoleError(browser);
}

const BrowserScreen Desktop{};

INSTANTIATE_TEST_SUITE_P(
    Visits, Visit,
    ::testing::Values(
        VisitCase{"FailureOnAPhoneHeldSideways",
                  {.PixelRatio = 3, .Width = 844, .Height = 390, .Phone = true},
                  FailureInView},
        VisitCase{"FailureOnAShortDesktop", {.Width = 1280, .Height = 600}, FailureInView},
        VisitCase{"FailureOnAPhone",
                  {.PixelRatio = 3, .Width = 390, .Height = 844, .Phone = true},
                  FailureInView},
        VisitCase{"SlowLink", Desktop, SlowLink},
        VisitCase{"SmallestPhone",
                  {.PixelRatio = 2, .Width = 320, .Height = 568, .Phone = true},
                  SmallestPhone},
        VisitCase{"OfflineAndTheNextRelease", Desktop, Offline},
        VisitCase{"Installable", Desktop,
                  [](const BrowserScreen& screen) { Installable(screen, ""); }},
        VisitCase{"InstallableUnderASubPath", Desktop,
                  [](const BrowserScreen& screen) { Installable(screen, "ringwave"); }},
        VisitCase{"Accessible", Desktop, Accessible}, VisitCase{"OneForm", Desktop, OneForm}),
    [](const auto& instance) { return std::string(instance.param.Name); });

}  // namespace
}  // namespace ringwave::web

// SPDX-License-Identifier: MIT
#include "tests/web/support/BrowserSession.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QImage>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace ringwave::web {

namespace {

// Chromium starting, a page loading, a screenshot: each well within this on a busy machine, and a
// browser that hangs still fails the test.
constexpr std::chrono::seconds AnswerLimit{60};

// An unset variable and one set to nothing are treated alike: both throw with the variable's name
// in the message, so a missing setting is not mistaken for the current folder.
std::filesystem::path FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') {
    throw std::runtime_error(std::string(name) + " is not set; ctest sets it for the web tier");
  }
  return value;
}

std::filesystem::path Driver() {
  return FromEnvironment("RINGWAVE_WEB_DRIVER");
}

// Puts one space between words and none at either end: {"tapat", "10", "20.5"} becomes "tapat 10
// 20.5", the form in which the driver gets a command.
std::string Join(const std::vector<std::string>& words) {
  std::string line;
  for (const auto& word : words) line += (line.empty() ? "" : " ") + word;
  return line;
}

// Seventeen significant digits are enough for a double to be read back as exactly the same value,
// so 0.1 goes out as 0.10000000000000001. Trailing zeros are not written: 1.0 is just "1".
std::string Decimal(double number) {
  std::ostringstream text;
  text.precision(17);
  text << number;
  return text.str();
}

}  // namespace

std::filesystem::path SiteFromEnvironment() {
  return FromEnvironment("RINGWAVE_WEB_SITE");
}

std::filesystem::path TestPagesFromEnvironment() {
  return FromEnvironment("RINGWAVE_WEB_TEST_PAGES");
}

// Checks the built pages first, as that is cheap, and only then runs the driver with --check,
// whose exit code 0 means that the tier can run. Otherwise what the driver printed becomes the
// reason. A variable that is not set is no reason to skip: FromEnvironment throws, and that passes
// through to the caller.
std::optional<std::string> MissingForTheWebTier() {
  for (const auto& page :
       {SiteFromEnvironment() / "index.html", TestPagesFromEnvironment() / "faulty.html"}) {
    if (!std::filesystem::exists(page)) {
      return page.string() + " is not built (the web build was skipped or failed)";
    }
  }
  // Declared before the process whose output file lies in it, so the folder outlives the process
  // object.
  testing::ScratchDirectory scratch;
  e2e::ChildProcess check({Driver().string(), "--check"}, {}, scratch / "check.txt");
  const auto status = check.WaitForExit(AnswerLimit);
  if (!status) return "browser-driver --check did not answer";
  if (status->Code == 0) return std::nullopt;
  std::string reason = check.Output();
  while (!reason.empty() && reason.back() == '\n') reason.pop_back();
  return reason.empty() ? "browser-driver --check failed" : reason;
}

// Two pipes join this process to the driver: commands go down one and replies come back on the
// other, a line each. The constructor returns only once the driver has said that it is ready, so
// every other method can send its command at once.
BrowserSession::BrowserSession(const std::filesystem::path& site, const BrowserScreen& screen) {
  std::array<int, 2> commands{};
  std::array<int, 2> replies{};
  // Only the driver's ends are inherited; ours are closed in the child.
  if (pipe2(commands.data(), O_CLOEXEC) != 0 || pipe2(replies.data(), O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  // Both pipes were made to close on exec. Clearing the flag on the driver's two ends lets them
  // survive into it under the same numbers, which the command line below passes as --commands and
  // --replies.
  fcntl(commands[0], F_SETFD, 0);
  fcntl(replies[1], F_SETFD, 0);
  commands_ = commands[1];
  replies_ = replies[0];
  try {
    std::vector<std::string> command{
        Driver().string(),
        "--site",
        site.string(),
        "--output",
        scratch_.Path().string(),
        "--commands",
        std::to_string(commands[0]),
        "--replies",
        std::to_string(replies[1]),
        "--pixel-ratio",
        Decimal(screen.PixelRatio),
        "--window",
        std::to_string(screen.Width) + "x" + std::to_string(screen.Height)};
    if (screen.Phone) command.emplace_back("--phone");
    driver_ = std::make_unique<e2e::ChildProcess>(command, e2e::EnvironmentChanges{},
                                                  scratch_ / "driver.txt");
  } catch (...) {
    // The driver did not start, so nobody else will use its ends; they are closed here before the
    // error goes on to the caller.
    close(commands[0]);
    close(replies[1]);
    throw;
  }
  // The driver has its own copies now. If this process kept the writing end of the replies open,
  // ReadLine would never see the end of the pipe when the driver dies and would wait out its whole
  // limit instead.
  close(commands[0]);
  close(replies[1]);
  // The greeting answers no command, so it is read directly and not through Command. Any other
  // first line is taken as the reason for the failure and thrown together with the driver's
  // output.
  const std::string ready = ReadLine(std::chrono::steady_clock::now() + AnswerLimit);
  if (ready != "ok ready") {
    throw std::runtime_error("the browser did not start: " + ready + "\n" + driver_->Output());
  }
}

BrowserSession::~BrowserSession() {
  if (commands_ >= 0) {
    // The driver ends the browser when it reads quit, or the end of its commands.
    constexpr std::string_view Quit = "quit\n";
    // The result is ignored on purpose: the driver may already be gone, and closing the pipe on
    // the next line tells a living one the same thing.
    [[maybe_unused]] const auto written = write(commands_, Quit.data(), Quit.size());
    close(commands_);
  }
  // The driver gets 20 seconds to end by itself before it is terminated. The reply pipe stays open
  // until after that, so a driver still writing a last reply has a reader.
  if (driver_ && !driver_->WaitForExit(std::chrono::seconds(20))) driver_->Terminate();
  if (replies_ >= 0) close(replies_);
}

// Returns the next line without its newline. One read may bring several lines or part of one, so
// what follows the newline stays in buffered_ for the next call, and a part waits there until the
// rest arrives. The deadline is for the whole line, not for each read.
std::string BrowserSession::ReadLine(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (const auto end = buffered_.find('\n'); end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      throw std::runtime_error("the browser driver did not answer in time\n" + driver_->Output());
    }
    pollfd ready{.fd = replies_, .events = POLLIN, .revents = 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
      throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
    }
    // Nothing to read yet: either the wait ran out, which the check at the top of the loop then
    // reports, or a signal interrupted poll. A closed pipe does set revents, and the read below
    // then returns 0.
    if (ready.revents == 0) continue;
    std::array<char, 4096> chunk{};
    const auto count = read(replies_, chunk.data(), chunk.size());
    if (count <= 0) {
      throw std::runtime_error("the browser driver ended\n" + driver_->Output());
    }
    buffered_.append(chunk.data(), static_cast<std::size_t>(count));
  }
}

// Sends one line and waits for its one reply. Replies do not say which command they answer and are
// matched by order alone, so each must be read before the next command goes out. "ok" gives an
// empty string, "ok 800 600" gives "800 600", and any other reply is thrown with the command
// before it.
std::string BrowserSession::Command(const std::string& command) {
  const std::string line = command + "\n";
  // A pipe may take only part of a long line, such as a script, so the rest is sent from where the
  // last write stopped.
  for (std::size_t done = 0; done < line.size();) {
    const auto count = write(commands_, line.data() + done, line.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) throw std::runtime_error("the browser driver took no command: " + command);
    done += static_cast<std::size_t>(count);
  }
  const std::string reply = ReadLine(std::chrono::steady_clock::now() + AnswerLimit);
  if (reply == "ok") return "";
  if (reply.starts_with("ok ")) return reply.substr(3);
  throw std::runtime_error(command + ": " + reply);
}

void BrowserSession::Open(const std::string& page) {
  Command("open " + page);
}

void BrowserSession::OpenFile(const std::string& page) {
  Command("openfile " + page);
}

void BrowserSession::Fault(const std::string& file, const std::string& how) {
  Command("fault " + file + " " + how);
}

void BrowserSession::Zoom(double zoom) {
  Command("zoom " + Decimal(zoom));
}

void BrowserSession::SetEnvironment(const std::string& name, const std::string& value) {
  Command("environment " + name + " " + value);
}

void BrowserSession::WithoutWebAssembly() {
  Command("nowasm");
}

std::string BrowserSession::Title() {
  return Command("title");
}

PixelBox BrowserSession::Rect(const std::string& id) {
  std::istringstream words(Command("rect " + id));
  // WebDriver gives fractions where the layout has them; ours has none, and a fraction fails.
  double x = 0, y = 0, width = 0, height = 0;
  words >> x >> y >> width >> height;
  if (!words) throw std::runtime_error("no rectangle for " + id);
  // Casting to int and back changes any value with a fraction: 12.5 comes back as 12 and throws,
  // while 12.0 passes.
  const auto whole = [&](double value) {
    if (value != static_cast<double>(static_cast<int>(value))) {
      throw std::runtime_error(id + " has a box of fractional CSS pixels");
    }
    return static_cast<int>(value);
  };
  return {.X = whole(x), .Y = whole(y), .Width = whole(width), .Height = whole(height)};
}

PageBox BrowserSession::Box(const std::string& id) {
  std::istringstream words(Command("rect " + id));
  PageBox box;
  words >> box.X >> box.Y >> box.Width >> box.Height;
  if (!words) throw std::runtime_error("no rectangle for " + id);
  return box;
}

// The order of the reads is the order of the driver's reply: ratio, viewport width, viewport
// height, scroll width.
PageMetrics BrowserSession::Metrics() {
  std::istringstream words(Command("page"));
  PageMetrics metrics;
  words >> metrics.PixelRatio >> metrics.ViewportWidth >> metrics.ViewportHeight >>
      metrics.ScrollWidth;
  if (!words) throw std::runtime_error("no metrics of the page");
  return metrics;
}

std::pair<int, int> BrowserSession::CanvasSize(const std::string& id) {
  std::istringstream words(Command("canvas " + id));
  std::pair<int, int> size;
  words >> size.first >> size.second;
  if (!words) throw std::runtime_error("no canvas " + id);
  return size;
}

bool BrowserSession::Disabled(const std::string& id) {
  return Command("disabled " + id) == "true";
}

// There is no sleep between checks, as each one is a round trip to the driver. The time is looked
// at only after an answer of disabled, so the element is checked at least once even with a limit
// of zero.
bool BrowserSession::WaitUntilEnabled(const std::string& id, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (Disabled(id)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
  }
  return true;
}

std::string BrowserSession::PageText() {
  return Command("pagetext");
}

std::string BrowserSession::Role(const std::string& id) {
  return Command("role " + id);
}

std::string BrowserSession::Label(const std::string& id) {
  return Command("label " + id);
}

std::string BrowserSession::Description(const std::string& id) {
  std::string description = Command("description " + id);
  return description == "-" ? "" : description;
}

// The driver answers "-" for an element that is not there. An element with no text gives an empty
// string instead, so the two can be told apart.
std::optional<std::string> BrowserSession::Text(const std::string& id) {
  std::string text = Command("text " + id);
  if (text == "-") return std::nullopt;
  return text;
}

BrowserSession::Focus BrowserSession::Focused() {
  std::istringstream words(Command("focus"));
  Focus focus;
  std::string visible;
  words >> focus.Id >> visible;
  focus.Visible = visible == "true";
  return focus;
}

void BrowserSession::Click(const std::string& id) {
  Command("click " + id);
}

void BrowserSession::Tap(const std::string& id) {
  Command("tap " + id);
}

void BrowserSession::PressKey(const std::string& key) {
  Command("key " + key);
}

Image BrowserSession::Screenshot(PixelBox page) {
  return Screenshot(PageBox{.X = static_cast<double>(page.X),
                            .Y = static_cast<double>(page.Y),
                            .Width = static_cast<double>(page.Width),
                            .Height = static_cast<double>(page.Height)});
}

// The driver saves the picture to a file and replies with its path. The pixels are copied out row
// by row as 32-bit values, after a conversion that gives every picture the same layout whatever
// format the file had.
Image BrowserSession::Screenshot(PageBox page) {
  const std::string path = Command(
      Join({"shot", Decimal(page.X), Decimal(page.Y), Decimal(page.Width), Decimal(page.Height)}));
  QImage picture(QString::fromStdString(path));
  if (picture.isNull()) throw std::runtime_error("cannot read the screenshot " + path);
  picture = picture.convertToFormat(QImage::Format_RGB32);
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(picture.width()) *
                 static_cast<std::size_t>(picture.height()));
  for (int y = 0; y < picture.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
    pixels.insert(pixels.end(), row, row + picture.width());
  }
  // Each picture is read once; a watch of seconds would otherwise leave thousands behind.
  std::filesystem::remove(path);
  return Image(picture.width(), picture.height(), std::move(pixels));
}

void BrowserSession::Hide(const std::string& how) {
  Command("hide " + how);
}

std::string BrowserSession::Show() {
  return Command("show");
}

// The one command with a reply of several lines: first the count, then that many messages. All of
// them must be read here, or the next command would take a leftover message for its own reply.
std::vector<std::string> BrowserSession::Console() {
  const int count = std::stoi(Command("console"));
  std::vector<std::string> messages;
  for (int i = 0; i < count; ++i) {
    messages.push_back(ReadLine(std::chrono::steady_clock::now() + AnswerLimit));
  }
  return messages;
}

void BrowserSession::Reload() {
  Command("reload");
}

void BrowserSession::TapAt(double x, double y) {
  Command(Join({"tapat", Decimal(x), Decimal(y)}));
}

std::string BrowserSession::Script(const std::string& body) {
  // A newline would end the command early and leave the rest to be read as another command, so
  // such a script is refused before anything is sent.
  if (body.find('\n') != std::string::npos) throw std::invalid_argument("a script of one line");
  return Command("script " + body);
}

std::string BrowserSession::DevTools(const std::string& method, const std::string& parameters) {
  return Command(Join({"devtools", method, parameters}));
}

void BrowserSession::Throttle(int kilobits, int latencyMilliseconds) {
  Command(Join({"throttle", std::to_string(kilobits), std::to_string(latencyMilliseconds)}));
}

void BrowserSession::Offline(bool offline) {
  Command(std::string("offline ") + (offline ? "on" : "off"));
}

}  // namespace ringwave::web

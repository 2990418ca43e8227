// SPDX-License-Identifier: MIT
#include "tests/a11y/AccessibilityBus.h"

#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace ringwave::e2e {

namespace {

using namespace std::chrono_literals;

// Runs a private D-Bus session bus and the AT-SPI launcher as child processes, and starts a Python
// reader script against them for each question a test asks. The constructor brings up the bus
// before the launcher, which needs its address. The program under test, the launcher and the
// reader all get that address from the same set of environment variables, which is how they meet.
// Each reader call is a fresh process whose exit code tells success and whose output is the
// answer.
constexpr const char* SessionBus = "/usr/bin/dbus-daemon";
constexpr const char* BusLauncher = "/usr/libexec/at-spi-bus-launcher";
// Debian's own Python, which python3-pyatspi installs into; a python3 earlier on the PATH may be
// another one.
constexpr const char* Python = "/usr/bin/python3";
// How long the reader may take for one look at the tree on a busy machine.
constexpr auto ReaderLimit = 20s;

std::filesystem::path ReaderScript() {
  return std::filesystem::path(RINGWAVE_SOURCE_DIR) / "tests/a11y/atspi-reader";
}

bool IsExecutable(const char* path) {
  return access(path, X_OK) == 0;
}

}  // namespace

// Checks the three executables first, then the Python module, and names just the first thing found
// missing.
std::optional<std::string> AccessibilityBus::MissingTools() {
  if (!IsExecutable(SessionBus)) return "no D-Bus daemon (" + std::string(SessionBus) + ", dbus)";
  if (!IsExecutable(BusLauncher))
    return "no AT-SPI bus launcher (" + std::string(BusLauncher) + ", at-spi2-core)";
  if (!IsExecutable(Python)) return "no " + std::string(Python) + " (python3)";
  const std::filesystem::path scratch = std::filesystem::temp_directory_path();
  // Only an actual import shows whether Python finds the module. The process id in the log's name
  // keeps test processes that probe at the same time apart.
  ChildProcess probe({Python, "-c", "import pyatspi"}, {},
                     scratch / ("pyatspi-probe-" + std::to_string(getpid()) + ".log"));
  const auto status = probe.WaitForExit(ReaderLimit);
  std::filesystem::remove(scratch / ("pyatspi-probe-" + std::to_string(getpid()) + ".log"));
  // A probe that has not ended within the limit counts as a missing module too.
  if (!status || status->Code != 0) return "python3 cannot import pyatspi (python3-pyatspi)";
  return std::nullopt;
}

AccessibilityBus::AccessibilityBus(const std::string& display, const std::filesystem::path& scratch)
    : scratch_(scratch), display_(display) {
  const auto socket = scratch_ / "session-bus";
  address_ = "unix:path=" + socket.string();
  sessionBus_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{SessionBus, "--session", "--nofork", "--nopidfile",
                               "--address=" + address_},
      EnvironmentChanges{{"DISPLAY", display_}}, scratch_ / "session-bus.log");
  const auto deadline = std::chrono::steady_clock::now() + ReaderLimit;
  while (!std::filesystem::exists(socket)) {
    // The socket's appearance is the sign that the daemon listens. A daemon that has already
    // exited ends the wait at once instead of using up the whole limit.
    if (sessionBus_->WaitForExit(0ms) || std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the session bus did not come up: " + sessionBus_->Output());
    }
    std::this_thread::sleep_for(10ms);
  }
  // Started here rather than on the first request for it, so that it goes with the test.
  launcher_ =
      std::make_unique<ChildProcess>(std::vector<std::string>{BusLauncher, "--launch-immediately"},
                                     ProgramEnvironment(), scratch_ / "at-spi-bus-launcher.log");
}

// The launcher is a client of the session bus, so it is let go before the bus.
AccessibilityBus::~AccessibilityBus() {
  launcher_.reset();
  sessionBus_.reset();
}

EnvironmentChanges AccessibilityBus::ProgramEnvironment() const {
  // An empty display removes the variable, for Wayland clients.
  return {{"DISPLAY", display_},
          {"DBUS_SESSION_BUS_ADDRESS", address_},
          {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
          {"XDG_RUNTIME_DIR", ""}};
}

std::vector<std::string> AccessibilityBus::Reader(pid_t program) const {
  // The third element is a slot for the command, which each caller must fill before starting the
  // reader. Further arguments go after the process id: pressing Button1 in process 4242 ends in
  // "do", "4242", "Button1", "Press".
  return {Python, ReaderScript().string(), "", std::to_string(program)};
}

std::optional<std::string> AccessibilityBus::Tree(pid_t program) const {
  auto arguments = Reader(program);
  arguments[2] = "tree";
  ChildProcess reader(arguments, ProgramEnvironment(), scratch_ / "reader-tree.log");
  const auto status = reader.WaitForExit(ReaderLimit);
  if (!status || status->Code != 0) return std::nullopt;
  return reader.Output();
}

std::string AccessibilityBus::WaitForTree(pid_t program, const std::string& expected,
                                          std::chrono::milliseconds limit) const {
  // The limit is checked only after a look, so even a limit of zero gives one look, and a slow
  // look can overrun the limit by its own ReaderLimit.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string last = "(the program never appeared on the AT-SPI bus)";
  while (true) {
    if (const auto tree = Tree(program)) {
      // Kept across failed looks, so a timeout returns the last tree that could be read, for the
      // caller to compare and print.
      last = *tree;
      if (last == expected) return last;
    }
    if (std::chrono::steady_clock::now() > deadline) return last;
    std::this_thread::sleep_for(50ms);
  }
}

std::unique_ptr<ChildProcess> AccessibilityBus::StartAction(pid_t program, const std::string& name,
                                                            const std::string& action) const {
  auto arguments = Reader(program);
  arguments[2] = "do";
  arguments.push_back(name);
  arguments.push_back(action);
  return std::make_unique<ChildProcess>(arguments, ProgramEnvironment(),
                                        scratch_ / "reader-action.log");
}

std::optional<std::string> AccessibilityBus::WatchDescriptions(pid_t program,
                                                               std::chrono::milliseconds span,
                                                               const std::string& name,
                                                               const std::string& action,
                                                               std::string& failure) const {
  auto arguments = Reader(program);
  arguments[2] = "watch";
  // The reader takes seconds: a span of 1500 ms is passed as "1.500000".
  arguments.push_back(std::to_string(static_cast<double>(span.count()) / 1000.0));
  arguments.push_back(name);
  arguments.push_back(action);
  ChildProcess reader(arguments, ProgramEnvironment(), scratch_ / "reader-watch.log");
  // The reader listens for the whole span, so its usual allowance comes on top: a span of 2 s may
  // take up to 22 s.
  const auto status = reader.WaitForExit(span + ReaderLimit);
  // On success failure is left untouched, and an empty result means that no change was heard, not
  // that the reader failed.
  if (!status || status->Code != 0) {
    failure = reader.Output();
    return std::nullopt;
  }
  return reader.Output();
}

}  // namespace ringwave::e2e

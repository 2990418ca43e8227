// SPDX-License-Identifier: MIT
#include "tests/e2e/support/ProgramUnderTest.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/WindowGeometry.h"

namespace ringwave::e2e {

namespace {

// The screen around a window that has not painted yet: the server's black root (XvfbSession
// starts it so), which no pixel of a painted window's corners shows.
constexpr std::uint32_t UnpaintedColour = 0xFF000000u;

std::vector<std::string> Launcher() {
  const char* launcher = std::getenv("RINGWAVE_LAUNCHER");
  if (launcher == nullptr || *launcher == '\0') return {};
  return {launcher};
}

std::vector<std::string> CommandLineOf(const ProgramOptions& options) {
  auto commandLine = Launcher();
  commandLine.push_back(
      (options.Program.empty() ? ProgramFromEnvironment() : options.Program).string());
  commandLine.insert(commandLine.end(), options.Arguments.begin(), options.Arguments.end());
  return commandLine;
}

EnvironmentChanges EnvironmentOf(const XvfbSession& server, const ProgramOptions& options) {
  const auto runtime = server.Scratch() / "runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  EnvironmentChanges environment{{"DISPLAY", server.Display()},
                                 {"QT_QPA_PLATFORM", "xcb"},
                                 {"WAYLAND_DISPLAY", ""},
                                 {"XDG_RUNTIME_DIR", runtime.string()}};
  // Under Wine the program says where Windows put its window and its client area.
  if (!Launcher().empty()) environment.emplace_back("RINGWAVE_PRINT_GEOMETRY", "1");
  environment.insert(environment.end(), options.Environment.begin(), options.Environment.end());
  return environment;
}

// Each program started on a server writes its output to a file of its own.
std::filesystem::path LogFileIn(const XvfbSession& server) {
  static int started = 0;
  return server.Scratch() / ("program-" + std::to_string(++started) + ".log");
}

}  // namespace

std::filesystem::path ProgramFromEnvironment() {
  const char* program = std::getenv("RINGWAVE_PROGRAM");
  if (program == nullptr || *program == '\0') {
    throw std::runtime_error("RINGWAVE_PROGRAM is not set: run the e2e tests through ctest");
  }
  return program;
}

ProgramUnderTest::ProgramUnderTest(const XvfbSession& server, ProgramOptions options)
    : connection_(server.Display()),
      launched_(!Launcher().empty()),
      process_(CommandLineOf(options), EnvironmentOf(server, options), LogFileIn(server)) {
  WaitForWindow(options);
}

ProgramUnderTest::~ProgramUnderTest() = default;

void ProgramUnderTest::WaitForWindow(const ProgramOptions& options) {
  const auto deadline = std::chrono::steady_clock::now() + options.StartLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (process_.WaitForExit(std::chrono::milliseconds(0))) {
      throw std::runtime_error("the program ended before showing its window: " + Output());
    }
    if (window_ == 0) {
      for (const WindowId window : connection_.TopLevelWindows()) {
        if (connection_.ProcessId(window) == Pid() && connection_.IsVisible(window) &&
            connection_.Title(window) == options.WindowTitle) {
          window_ = window;
        }
      }
    }
    if (window_ != 0 && launched_ && !reported_) reported_ = ReadReportedGeometry();
    if (window_ != 0 && (!launched_ || reported_)) {
      // The top-left corner is the paint box's, which may be a window of its own that paints
      // after the rest.
      const PixelBox area = ClientArea();
      const Image topLeft =
          connection_.Capture({.X = area.X, .Y = area.Y, .Width = 1, .Height = 1});
      const Image bottomRight = connection_.Capture(
          {.X = area.X + area.Width - 1, .Y = area.Y + area.Height - 1, .Width = 1, .Height = 1});
      if (topLeft.At(0, 0) != UnpaintedColour && bottomRight.At(0, 0) != UnpaintedColour) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  throw std::runtime_error("no painted window \"" + options.WindowTitle +
                           "\" appeared: " + Output());
}

// The geometry line (platform/WindowGeometry.h) of the program's output, once it has written it.
std::optional<ReportedGeometry> ProgramUnderTest::ReadReportedGeometry() const {
  std::istringstream output(Output());
  std::string line;
  while (std::getline(output, line)) {
    if (const auto geometry = ParseGeometryLine(line)) {
      const auto box = [](const ScreenBox& on) {
        return PixelBox{.X = on.Left, .Y = on.Top, .Width = on.Width, .Height = on.Height};
      };
      return ReportedGeometry{.Window = box(geometry->Window), .Client = box(geometry->Client)};
    }
  }
  return std::nullopt;
}

PixelBox ProgramUnderTest::ClientArea() const {
  const PixelBox area = connection_.ScreenArea(window_);
  if (!reported_) return area;
  // The X window is the whole frame; the client area keeps its place inside it.
  return {.X = area.X + reported_->Client.X - reported_->Window.X,
          .Y = area.Y + reported_->Client.Y - reported_->Window.Y,
          .Width = reported_->Client.Width,
          .Height = reported_->Client.Height};
}

Image ProgramUnderTest::Screenshot() const {
  const PixelBox area = ClientArea();
  return Screenshot({.X = 0, .Y = 0, .Width = area.Width, .Height = area.Height});
}

Image ProgramUnderTest::Screenshot(PixelBox withinClient) const {
  const PixelBox area = ClientArea();
  return connection_.Capture({.X = area.X + withinClient.X,
                              .Y = area.Y + withinClient.Y,
                              .Width = withinClient.Width,
                              .Height = withinClient.Height});
}

void ProgramUnderTest::Click(PixelPoint withinClient) const {
  const PixelBox area = ClientArea();
  connection_.Click({.X = area.X + withinClient.X, .Y = area.Y + withinClient.Y});
}

void ProgramUnderTest::PressKey(unsigned long keysym) const {
  const PixelBox area = ClientArea();
  connection_.MovePointer({.X = area.X + area.Width - 2, .Y = area.Y + 1});
  connection_.PressKey(keysym);
}

}  // namespace ringwave::e2e

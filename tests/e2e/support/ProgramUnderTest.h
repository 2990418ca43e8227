// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/support/ChildProcess.h"
#include "tests/e2e/support/Image.h"
#include "tests/e2e/support/XConnection.h"
#include "tests/e2e/support/XvfbSession.h"

namespace ringwave::e2e {

struct ProgramOptions {
  // Empty: the program named by RINGWAVE_PROGRAM, which the build sets for every e2e test. It runs
  // through RINGWAVE_LAUNCHER when that is set, as the Windows tier runs ringwave.exe with wine.
  std::filesystem::path Program;
  // Added to the program's environment, for instance {"QT_SCALE_FACTOR", "2"}.
  EnvironmentChanges Environment;
  std::string WindowTitle = "Form1";
  std::chrono::milliseconds StartLimit = std::chrono::seconds(20);
  // Its command line after the program's name.
  std::vector<std::string> Arguments = {};
};

// Where Windows says the window is: its outer frame and its client area, in screen pixels. A
// program under Wine reports it on request, as the X window there is the whole frame.
struct ReportedGeometry {
  PixelBox Window;
  PixelBox Client;
};

// The built program, started on a test's X server and reached only as any X client reaches it.
// Coordinates are device pixels of the window's client area, origin at its top-left corner.
class ProgramUnderTest {
 public:
  // Starts the program and waits until its window is mapped and has painted itself. Throws
  // std::runtime_error, with the program's output, when that does not happen within the limit.
  explicit ProgramUnderTest(const XvfbSession& server, ProgramOptions options = {});
  ProgramUnderTest(const ProgramUnderTest&) = delete;
  ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;
  ~ProgramUnderTest();

  pid_t Pid() const { return process_.Pid(); }
  WindowId MainWindow() const { return window_; }
  // The test's own connection to the program's X server.
  const XConnection& X() const { return connection_; }

  // Where the client area lies on the screen now, in screen pixels.
  PixelBox ClientArea() const;
  // What the program itself reported of its window at start-up; nullopt unless it runs under a
  // launcher (Wine).
  const std::optional<ReportedGeometry>& Reported() const { return reported_; }
  Image Screenshot() const;
  Image Screenshot(PixelBox withinClient) const;

  void Click(PixelPoint withinClient) const;
  // Presses and releases a key; the pointer rests inside the window meanwhile, where a user's hand
  // would leave it, at a spot no control covers.
  void PressKey(unsigned long keysym) const;

  void Close() const { connection_.SendDeleteMessage(window_); }
  void Unmap() const { connection_.Unmap(window_); }
  void Map() const { connection_.Map(window_); }
  void Resize(int width, int height) const { connection_.Resize(window_, width, height); }

  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds limit) {
    return process_.WaitForExit(limit);
  }
  std::string Output() const { return process_.Output(); }

 private:
  void WaitForWindow(const ProgramOptions& options);
  std::optional<ReportedGeometry> ReadReportedGeometry() const;

  XConnection connection_;
  bool launched_ = false;
  ChildProcess process_;
  WindowId window_ = 0;
  std::optional<ReportedGeometry> reported_;
};

// The program that RINGWAVE_PROGRAM names; throws when it is unset.
std::filesystem::path ProgramFromEnvironment();

}  // namespace ringwave::e2e

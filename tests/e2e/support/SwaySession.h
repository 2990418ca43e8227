// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/support/ChildProcess.h"
#include "tests/e2e/support/Image.h"
#include "tests/support/ScratchDirectory.h"

namespace ringwave::e2e {

// A headless sway compositor of a test's own: software rendering, no GPU, no input devices, one
// 2800 x 1400 output (room for the window at twice its size) with a background of SwayBackground.
// Its config floats the program's window, without borders, at the main form's place. sway refuses
// to run as root, so a test run as root starts it as nobody with a runtime directory of its own;
// clients connect by the socket's path. Tests reach the program only as any Wayland client could:
// grim's screenshots, wtype's keys, swaymsg's commands and the compositor's window tree.
class SwaySession {
 public:
  static constexpr std::uint32_t SwayBackground = 0xFF336699;

  // Throws std::runtime_error, with the compositor's output, when it does not come up: the tier
  // is then skipped with that reason.
  SwaySession();
  SwaySession(const SwaySession&) = delete;
  SwaySession& operator=(const SwaySession&) = delete;
  ~SwaySession();

  // The variables that put a client on this compositor, with Qt's Wayland platform.
  EnvironmentChanges ClientEnvironment() const;
  const std::filesystem::path& Scratch() const { return scratch_.Path(); }
  pid_t Pid() const { return compositor_->Pid(); }

  // Where the compositor shows a client's toplevel window and what the client says its window's
  // geometry is, on the output; nullopt while the process has no mapped window.
  struct Window {
    PixelBox Content;
    PixelBox Geometry;
    std::string Title;
  };
  std::optional<Window> WindowOf(pid_t pid) const;

  // The output's pixels in the box. Throws std::runtime_error when grim fails.
  Image Screenshot(PixelBox onOutput) const;
  // Presses and releases Space on the focused window, with the pauses around it that the
  // compositor needs to see the key. Returns at once; the key reaches the window within a second.
  void StartPressingSpace();
  // Runs a sway command, such as the close of a window; throws when sway refuses it.
  void Command(const std::string& command) const;

 private:
  // Runs a client tool to its end and returns its output; throws when it fails.
  std::string RunClient(const std::vector<std::string>& arguments, const std::string& name) const;

  testing::ScratchDirectory scratch_;
  std::filesystem::path runtime_;
  std::filesystem::path clientRuntime_;
  std::filesystem::path socket_;
  std::filesystem::path ipcSocket_;
  std::unique_ptr<ChildProcess> compositor_;
  std::unique_ptr<ChildProcess> keys_;
};

}  // namespace ringwave::e2e

// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "tests/e2e/support/ChildProcess.h"
#include "tests/support/ScratchDirectory.h"

namespace ringwave::e2e {

struct ScreenSize {
  int Width = 1920;
  int Height = 1080;
};

// An Xvfb server of a test's own, on a display number the server picks itself among the free
// ones, with no window manager. The default screen is large enough for the whole window at its
// design position; scaled runs need a larger one.
class XvfbSession {
 public:
  // Throws std::runtime_error, with the server's output, when it does not come up.
  explicit XvfbSession(ScreenSize screen = {});
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;
  ~XvfbSession();

  // The DISPLAY value of the server, such as ":3".
  const std::string& Display() const { return display_; }
  ScreenSize Screen() const { return screen_; }
  // A directory that lives as long as the session, for logs and the programs' runtime files.
  const std::filesystem::path& Scratch() const { return scratch_.Path(); }
  // The server's process, for a test that makes the server go away under its clients.
  pid_t Pid() const { return server_->Pid(); }

 private:
  ScreenSize screen_;
  testing::ScratchDirectory scratch_;
  std::unique_ptr<ChildProcess> server_;
  std::string display_;
};

}  // namespace ringwave::e2e

// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/support/ChildProcess.h"

namespace ringwave::e2e {

// What a desktop session gives a screen reader, for one test: a private session bus, the AT-SPI
// bus launcher on it, and the reader (tests/a11y/atspi-reader, over python3-pyatspi) that reads a
// program's accessibility tree as any assistive technology does, from outside the program.
class AccessibilityBus {
 public:
  // What the bus needs that this machine lacks, with the package that has it; nullopt when all is
  // there.
  static std::optional<std::string> MissingTools();

  // Starts the buses for programs on that X display; an empty one for Wayland clients. Throws
  // std::runtime_error, with the daemon's output, when the session bus does not come up.
  AccessibilityBus(const std::string& display, const std::filesystem::path& scratch);
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;
  ~AccessibilityBus();

  // The variables that put a program on this session bus with Qt's accessibility bridge on, as a
  // running screen reader turns it on.
  EnvironmentChanges ProgramEnvironment() const;

  // The reader's output of the tree of the program with that process id: one object a line, as
  // in: frame "Form1" / push button "Button1" [Press, SetFocus]. nullopt while the program is not
  // on the bus.
  std::optional<std::string> Tree(pid_t program) const;
  // Polls the tree until it is the expected one or the limit has passed; returns the last tree
  // read (or why there was none).
  std::string WaitForTree(pid_t program, const std::string& expected,
                          std::chrono::milliseconds limit) const;
  // Starts the reader performing the action of the named object; returns at once, so a test can
  // watch the screen while the action goes through.
  std::unique_ptr<ChildProcess> StartAction(pid_t program, const std::string& name,
                                            const std::string& action) const;
  // Performs the named object's action and listens for the program's changes of accessible
  // descriptions for that long; returns them one a line, as in: description "PaintBox1": empty.
  // nullopt, with the reader's output in failure, when the reader fails.
  std::optional<std::string> WatchDescriptions(pid_t program, std::chrono::milliseconds span,
                                               const std::string& name, const std::string& action,
                                               std::string& failure) const;

 private:
  std::vector<std::string> Reader(pid_t program) const;

  std::filesystem::path scratch_;
  std::string address_;
  std::string display_;
  std::unique_ptr<ChildProcess> sessionBus_;
  std::unique_ptr<ChildProcess> launcher_;
};

}  // namespace ringwave::e2e

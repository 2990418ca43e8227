// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ringwave::e2e {

// Variables set for a child on top of the test's own environment; an empty value removes one.
using EnvironmentChanges = std::vector<std::pair<std::string, std::string>>;

// How a child process ended.
struct ExitStatus {
  int Code = -1;   // its exit code, when it exited by itself
  int Signal = 0;  // the signal that killed it, or 0
};

// A process started by a test, with its standard output and error written to a file. A child that
// is still running when this goes away is terminated, so a failing test leaves nothing behind.
// File descriptors the test holds without close-on-exec are inherited, which is how a child can be
// handed one end of a pipe.
class ChildProcess {
 public:
  // Throws std::runtime_error when the program cannot be started.
  ChildProcess(const std::vector<std::string>& arguments, const EnvironmentChanges& environment,
               const std::filesystem::path& outputFile);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t Pid() const { return pid_; }
  bool HasExited() const { return status_.has_value(); }

  // Waits up to limit for the process to end; nullopt when it still runs.
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds limit);
  // SIGTERM, then SIGKILL if it has not ended within limit.
  ExitStatus Terminate(std::chrono::milliseconds limit = std::chrono::seconds(2));

  // What the process has written to its standard output and error so far.
  std::string Output() const;

 private:
  bool Reap(int flags);

  std::filesystem::path outputFile_;
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
};

}  // namespace ringwave::e2e

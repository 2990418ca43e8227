// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace ringwave::capture {

// Ends the tool cleanly on SIGTERM, SIGINT (Ctrl-C) and SIGHUP. From its construction on these are
// blocked in every thread, the threads started later included, and read on a thread of its own:
// there, outside any signal handler, the stop action removes what the run has made and gives the
// line to print, and the process ends with 128 + N at once, wherever the run was (even in a write
// to a reader that stopped reading). A signal ignored when the tool started (nohup, a background
// job) stays ignored. SIGPIPE is blocked too, so that a reader that went away is an error of the
// write it failed.
class StopSignals {
 public:
  // Called with the signal's number; returns what to print on standard error, a line without its
  // end.
  using StopAction = std::function<std::string(int signal)>;

  explicit StopSignals(StopAction action);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // "SIGTERM".
  static std::string SignalName(int signal);

 private:
  void Watch();

  StopAction action_;
  int signals_ = -1;  // a signalfd
  int wake_ = -1;     // an eventfd that ends the watch
  std::thread watcher_;
};

}  // namespace ringwave::capture

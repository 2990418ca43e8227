// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace ringwave::capture {

// A one-line bar on standard error for a long run. It stays hidden during the first second, so a
// short run prints nothing, and it is never shown when standard error is not a terminal.
class ProgressBar {
 public:
  explicit ProgressBar(std::int64_t total);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Update(std::int64_t done);
  // Clears the bar off the line, if it was shown.
  void Finish();
  // Whether the bar is on the line now; from any thread.
  bool Shown() const { return shown_; }

 private:
  using Clock = std::chrono::steady_clock;
  void Draw(std::int64_t done);

  std::int64_t total_;
  bool enabled_;
  std::atomic<bool> shown_ = false;
  Clock::time_point start_ = Clock::now();
  Clock::time_point lastDrawn_;
};

}  // namespace ringwave::capture

// SPDX-License-Identifier: MIT
#include "tools/capture/ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <string>

namespace ringwave::capture {

namespace {

// Draws a text bar on standard error by rewriting a single line in place. Update decides whether a
// redraw is due, Draw prints the line and sets the shown flag, and Finish, which the destructor
// also calls, does nothing unless that flag is set.
constexpr auto QuietTime = std::chrono::seconds(1);
constexpr auto RedrawTime = std::chrono::milliseconds(100);
constexpr std::int64_t BarWidth = 40;

}  // namespace

// A total below 1 is raised to 1, because Draw divides by it.
ProgressBar::ProgressBar(std::int64_t total)
    : total_(std::max<std::int64_t>(total, 1)), enabled_(isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() {
  Finish();
}

void ProgressBar::Update(std::int64_t done) {
  if (!enabled_) return;
  const auto now = Clock::now();
  if (now - start_ < QuietTime || (shown_ && now - lastDrawn_ < RedrawTime)) return;
  lastDrawn_ = now;
  Draw(done);
}

void ProgressBar::Draw(std::int64_t done) {
  // Rounds down: 3 of 8 beats fill 40 * 3 / 8 = 15 places. Needs done within 0 to total_, so that
  // neither count is negative when cast to an unsigned size.
  const auto filled = BarWidth * done / total_;
  std::string line = "\r[";
  line.append(static_cast<std::size_t>(filled), '#');
  line.append(static_cast<std::size_t>(BarWidth - filled), ' ');
  line += "] " + std::to_string(100 * done / total_) + "%  beat " + std::to_string(done) + " of " +
          std::to_string(total_);
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  shown_ = true;
}

void ProgressBar::Finish() {
  if (!shown_) return;
  // Carriage return, then erase to the end of the line.
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace ringwave::capture

// SPDX-License-Identifier: MIT
#include "platform/qt/TimerFdClockSource.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <stdexcept>

namespace ringwave::qt {

TimerFdClockSource::TimerFdClockSource()
    : timerFd_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
  if (timerFd_ < 0) throw std::runtime_error("no timer available (timerfd_create failed)");
  notifier_ = std::make_unique<QSocketNotifier>(timerFd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    std::uint64_t expirations = 0;
    if (read(timerFd_, &expirations, sizeof expirations) < 0) return;
    if (armedFor_ != nullptr) armedFor_->Wake();
  });
}

TimerFdClockSource::~TimerFdClockSource() {
  notifier_.reset();
  close(timerFd_);
}

std::int64_t TimerFdClockSource::NowNs() const {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void TimerFdClockSource::WakeAt(BeatClock& clock, std::optional<std::int64_t> deadlineNs) {
  armedFor_ = deadlineNs ? &clock : nullptr;
  itimerspec setting{};  // all zero disarms
  if (deadlineNs) {
    setting.it_value.tv_sec = static_cast<time_t>(*deadlineNs / 1'000'000'000);
    setting.it_value.tv_nsec = static_cast<long>(*deadlineNs % 1'000'000'000);
  }
  timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &setting, nullptr);
}

}  // namespace ringwave::qt

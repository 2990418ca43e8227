// SPDX-License-Identifier: MIT
#include "platform/qt/TimerFdClockSource.h"

#include <glib-unix.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <cstdint>
#include <ctime>
#include <stdexcept>

namespace ringwave::qt {

TimerFdClockSource::TimerFdClockSource()
    : timerFd_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
  if (timerFd_ < 0) throw std::runtime_error("no timer available (timerfd_create failed)");
  // Qt's loop on the main thread iterates glib's default context, where the source goes. It may
  // recurse, as Qt's own sources do: glib would otherwise take its descriptor out of the poll for
  // each dispatch and put it back, each time waking the loop through its eventfd.
  const auto* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher != nullptr && dispatcher->inherits("QEventDispatcherGlib")) {
    glibSource_ = g_unix_fd_source_new(timerFd_, G_IO_IN);
    g_source_set_can_recurse(glibSource_, TRUE);
    g_source_set_callback(glibSource_, G_SOURCE_FUNC(+[](int, GIOCondition, gpointer source) {
                            static_cast<TimerFdClockSource*>(source)->Expire();
                            return gboolean{G_SOURCE_CONTINUE};
                          }),
                          this, nullptr);
    g_source_attach(glibSource_, nullptr);
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(timerFd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Expire(); });
}

TimerFdClockSource::~TimerFdClockSource() {
  if (glibSource_ != nullptr) {
    g_source_destroy(glibSource_);
    g_source_unref(glibSource_);
  }
  notifier_.reset();
  close(timerFd_);
}

void TimerFdClockSource::Expire() {
  std::uint64_t expirations = 0;
  if (read(timerFd_, &expirations, sizeof expirations) < 0) return;
  if (armedFor_ != nullptr) armedFor_->Wake();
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

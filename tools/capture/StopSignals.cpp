// SPDX-License-Identifier: MIT
#include "tools/capture/StopSignals.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "app/StandardOutput.h"

namespace ringwave::capture {

namespace {

// Turns stop signals into plain reads on a watcher thread. The constructor blocks the signals,
// opens the two descriptors and only then starts the thread. Watch sleeps on both: a signal runs
// the action and ends the process, while the destructor's write to the eventfd makes it return.
constexpr std::array StopSignalNumbers{SIGTERM, SIGINT, SIGHUP};

}  // namespace

StopSignals::StopSignals(StopAction action) : action_(std::move(action)) {
  sigset_t watched;
  sigemptyset(&watched);
  for (const int signal : StopSignalNumbers) {
    struct sigaction current {};
    // With no new action passed, this only reads the present one; an ignored signal joins neither
    // set.
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
      sigaddset(&watched, signal);
    }
  }
  sigset_t blocked = watched;
  sigaddset(&blocked, SIGPIPE);
  // Must precede the signalfd's use: a signal that is not blocked would take its usual action
  // instead of waiting to be read.
  if (const int error = pthread_sigmask(SIG_BLOCK, &blocked, nullptr); error != 0) {
    throw std::system_error(error, std::generic_category(), "pthread_sigmask");
  }
  signals_ = signalfd(-1, &watched, SFD_CLOEXEC);
  wake_ = eventfd(0, EFD_CLOEXEC);
  if (signals_ < 0 || wake_ < 0)
    throw std::system_error(errno, std::generic_category(), "signalfd");
  watcher_ = std::thread([this] { Watch(); });
}

StopSignals::~StopSignals() {
  const std::uint64_t one = 1;
  // An eventfd takes eight-byte writes, and a count above zero makes it readable, which wakes the
  // poll.
  if (write(wake_, &one, sizeof one) == sizeof one) {
    watcher_.join();
  } else {
    watcher_.detach();
  }
  close(signals_);
  close(wake_);
}

std::string StopSignals::SignalName(int signal) {
  const char* name = sigabbrev_np(signal);
  return name != nullptr ? "SIG" + std::string(name) : "signal " + std::to_string(signal);
}

void StopSignals::Watch() {
  std::array<pollfd, 2> watched{{{signals_, POLLIN, 0}, {wake_, POLLIN, 0}}};
  while (true) {
    if (poll(watched.data(), watched.size(), -1) < 0) continue;
    // Checked first, so that when both are ready the destructor wins over the signal.
    if (watched[1].revents != 0) return;
    signalfd_siginfo received{};
    if (read(signals_, &received, sizeof received) != sizeof received) continue;
    const int signal = static_cast<int>(received.ssi_signo);
    WriteAll(STDERR_FILENO, action_(signal) + "\n");
    // Skips exit handlers and static destructors, which could clash with threads still running.
    // SIGTERM, 15, gives 143.
    _exit(128 + signal);
  }
}

}  // namespace ringwave::capture

// SPDX-License-Identifier: MIT
#include "tests/e2e/support/XvfbSession.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <stdexcept>

namespace ringwave::e2e {

namespace {

constexpr int StartLimitMs = 10'000;

// Both ends of a pipe; only the write end is inherited by a child.
class Pipe {
 public:
  Pipe() {
    std::array<int, 2> ends{};
    if (pipe(ends.data()) != 0) throw std::runtime_error("cannot make a pipe");
    read_ = ends[0];
    write_ = ends[1];
    fcntl(read_, F_SETFD, FD_CLOEXEC);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe() {
    CloseWriteEnd();
    close(read_);
  }
  int ReadEnd() const { return read_; }
  int WriteEnd() const { return write_; }
  void CloseWriteEnd() {
    if (write_ >= 0) close(write_);
    write_ = -1;
  }

 private:
  int read_ = -1;
  int write_ = -1;
};

// Reads the display number that Xvfb writes, once it accepts connections, followed by a newline.
std::string ReadDisplayNumber(int descriptor) {
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartLimitMs);
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd waiting{.fd = descriptor, .events = POLLIN, .revents = 0};
    if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0) return {};
    char character = 0;
    if (read(descriptor, &character, 1) != 1) return {};
    if (character == '\n') return number;
    number += character;
  }
}

}  // namespace

XvfbSession::XvfbSession(ScreenSize screen) : screen_(screen) {
  Pipe displayPipe;
  const std::string geometry =
      std::to_string(screen.Width) + "x" + std::to_string(screen.Height) + "x24";
  // -br: a black root, so a window that has not painted yet is easy to tell apart.
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(displayPipe.WriteEnd()),
                               "-screen", "0", geometry, "-nolisten", "tcp", "-noreset", "-br"},
      EnvironmentChanges{}, Scratch() / "xvfb.log");
  displayPipe.CloseWriteEnd();
  const std::string number = ReadDisplayNumber(displayPipe.ReadEnd());
  if (number.empty()) {
    server_->Terminate();
    throw std::runtime_error("Xvfb did not start: " + server_->Output());
  }
  display_ = ":" + number;
}

XvfbSession::~XvfbSession() = default;

}  // namespace ringwave::e2e

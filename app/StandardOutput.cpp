// SPDX-License-Identifier: MIT
#include "app/StandardOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace ringwave {

void OpenClosedStandardDescriptors() {
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor: this one.
    const int opened =
        open("/dev/null", (descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    // Without /dev/null nothing can be opened in its place; the first file opened takes it.
    if (opened >= 0 && opened != descriptor) close(opened);
  }
}

int WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto written = write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int PrintOnStandardOutput(std::string_view program, std::string_view text) {
  const int error = WriteAll(STDOUT_FILENO, text);
  if (error == 0) return 0;
  if (error != EPIPE) {
    const std::string line =
        std::string(program) + ": cannot write standard output: " + std::strerror(error) + "\n";
    WriteAll(STDERR_FILENO, line);
  }
  return 1;
}

}  // namespace ringwave

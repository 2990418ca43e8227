// SPDX-License-Identifier: MIT
#include "platform/ErrorLine.h"

#include <cstdio>
#include <string>

namespace ringwave {

// Through stdio rather than iostreams, which would more than double the browser's module; one
// write of the whole line, so that lines from two sources never interleave.
void WriteErrorLine(std::string_view message) {
  const std::string line = "ringwave: " + std::string(message) + '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace ringwave

// SPDX-License-Identifier: MIT
#include "platform/ErrorLine.h"

#include <iostream>

namespace ringwave {

void WriteErrorLine(std::string_view message) {
  std::cerr << "ringwave: " << message << '\n';
}

}  // namespace ringwave

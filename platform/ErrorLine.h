// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace ringwave {

// Writes one line to standard error that begins with the program's name, as every error line of
// the program does, so that it reads apart from other programs' in a terminal or a log.
void WriteErrorLine(std::string_view message);

}  // namespace ringwave

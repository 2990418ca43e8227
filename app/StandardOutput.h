// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace ringwave {

// Writes all of the bytes to the descriptor, going on after a short or interrupted write. Returns
// 0, or the errno of the write that failed.
int WriteAll(int descriptor, std::string_view bytes);

// Prints text on standard output and returns the exit code it leaves the program: 0, or 1 when
// standard output would not take it (a full device, a closed descriptor), which it reports in
// one line on standard error as "<program>: cannot write standard output: <reason>". A reader
// that went away (a broken pipe, as under head) is no error to report: 1, quietly.
int PrintOnStandardOutput(std::string_view program, std::string_view text);

}  // namespace ringwave

// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace ringwave {

// Opens each of the descriptors 0, 1 and 2 that is closed onto /dev/null, the way round that
// makes any use of it fail (standard input for writing, standard output and error for reading),
// so that a file the program opens later never becomes one of them and takes what is meant for
// another. Call it first thing in main.
void OpenClosedStandardDescriptors();

// Writes all of the bytes to the descriptor, going on after a short or interrupted write. Returns
// 0, or the errno of the write that failed.
int WriteAll(int descriptor, std::string_view bytes);

// Prints text on standard output and returns the exit code it leaves the program: 0, or 1 when
// standard output would not take it (a full device, a closed descriptor), which it reports in
// one line on standard error as "<program>: cannot write standard output: <reason>". A reader
// that went away (a broken pipe, as under head) is no error to report: 1, quietly.
int PrintOnStandardOutput(std::string_view program, std::string_view text);

}  // namespace ringwave

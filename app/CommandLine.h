// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>

namespace ringwave {

enum class CommandLineAction {
  Run,          // start the window; Qt takes its own options out of the arguments
  ShowHelp,     // print Text on standard output and end with exit code 0
  ShowVersion,  // the same, with the version
  Refuse,       // print Text, one line, on standard error and end with exit code 2
};

struct CommandLine {
  CommandLineAction Action = CommandLineAction::Run;
  std::string Text;
};

// The exit code of a command line that the program refuses.
inline constexpr int UsageErrorExitCode = 2;

// Reads the program's arguments (without the program's own name). The program has no options of
// its own beyond --help and --version; Qt's options pass through untouched, since Qt reads them
// itself when the application starts. It is decided before any display is opened, so that --help
// works without one and a mistyped option opens no window.
CommandLine ReadCommandLine(std::span<const char* const> arguments);

}  // namespace ringwave

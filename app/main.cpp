// SPDX-License-Identifier: MIT
#include <cstdlib>
#include <iostream>
#include <vector>

#include "app/CommandLine.h"
#include "app/ProgramStart.h"
#include "app/ScaleFactor.h"
#include "app/StandardOutput.h"
#include "platform/qt/QtBackend.h"

// Settles all that needs no display before Qt is constructed: closed standard descriptors, the
// command line and the scale factor. Help, version, a refusal and an undrawable scale each return
// from there. Otherwise the Qt backend is built and RunProgram's result becomes the exit code.
int main(int argc, char** argv) {
  using namespace ringwave;
  OpenClosedStandardDescriptors();
  // With argc 0 there is no program name to skip, and the range is empty.
  const std::vector<const char*> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLine commandLine = ReadCommandLine(arguments);
  switch (commandLine.Action) {
    case CommandLineAction::Run:
      break;
    case CommandLineAction::ShowHelp:
    case CommandLineAction::ShowVersion:
      return PrintOnStandardOutput("ringwave", commandLine.Text);
    case CommandLineAction::Refuse:
      std::cerr << commandLine.Text << '\n';
      return UsageErrorExitCode;
  }

  // Before Qt, which would make a picture of the paint box at that scale, or none at all.
  if (const auto problem = ScaleFactorProblem(std::getenv("QT_SCALE_FACTOR"))) {
    WriteErrorLine(*problem);
    return 1;
  }
  qt::QtBackend platform(argc, argv);
  const int exitCode = RunProgram(platform);
  platform.LeaveAfterRun(exitCode);
  return exitCode;
}

// SPDX-License-Identifier: MIT
#pragma once

#include <exception>

#include "app/Form1.h"
#include "platform/Application.h"
#include "platform/ErrorLine.h"

namespace ringwave {

// The program's start-up on an application built on its platform's backend: the flag, the
// application's initialisation, the main window from its description and the loop. Returns the
// exit code.
inline int RunProgram(TApplication& Application) {
  RequireDerivedFormResource = true;
  Application.Initialize();
  try {
    Application.CreateForm<TForm1>();
  } catch (const std::exception& error) {
    // Start-up stops here: without its window the program has nothing to show.
    WriteErrorLine(error.what());
    return 1;
  }
  Application.Run();
  return 0;
}

// The same once main has initialised its platform's backend, with the application for as long as
// the loop runs.
inline int RunProgram(Backend& platform) {
  TApplication Application(platform);
  return RunProgram(Application);
}

}  // namespace ringwave

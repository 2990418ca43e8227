// SPDX-License-Identifier: MIT
#pragma once

#include <exception>

#include "app/Form1.h"
#include "platform/Application.h"
#include "platform/ErrorLine.h"

namespace ringwave {

// The program's start-up once main has initialised its platform's backend: the flag, the
// application, the main window from its description and the loop. Returns the exit code.
inline int RunProgram(Backend& platform) {
  RequireDerivedFormResource = true;
  TApplication Application(platform);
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

}  // namespace ringwave

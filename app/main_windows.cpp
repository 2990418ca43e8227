// SPDX-License-Identifier: MIT
#include "app/ProgramStart.h"
#include "platform/win32/Win32Backend.h"

int main() {
  ringwave::win32::Win32Backend platform;
  return ringwave::RunProgram(platform);
}

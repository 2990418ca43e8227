// SPDX-License-Identifier: MIT
#include "app/ProgramStart.h"
#include "platform/web/WebBackend.h"

int main() {
  // The browser delivers the events once main has returned (RunLoop hands them over), so the
  // platform and the application live on after it.
  static ringwave::web::WebBackend platform;
  static ringwave::TApplication Application(platform);
  return ringwave::RunProgram(Application);
}

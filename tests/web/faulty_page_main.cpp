// SPDX-License-Identifier: MIT
// The module of the web tier's test page faulty.html: the form whose handlers throw, on the web
// backend.
#include "platform/Application.h"
#include "platform/web/WebBackend.h"
#include "tests/support/ThrowingHandlers.h"

int main() {
  // The browser delivers the events once main has returned, so the platform and the application
  // live on after it.
  static ringwave::web::WebBackend platform;
  static ringwave::TApplication application(platform);
  application.Initialize();
  ringwave::testing::ThrowFromHandlers(application.CreateForm<ringwave::testing::TProbeForm>());
  application.Run();
  return 0;
}

#include <cstdio>
#include <exception>

#include "app/Form1.h"
#include "platform/win32/Win32Backend.h"

int main() {
  using namespace ringwave;
  Win32Backend platform;
  RequireDerivedFormResource = true;
  TApplication Application(platform);
  Application.Initialize();
  try {
    Application.CreateForm<TForm1>();
  } catch (const std::exception& error) {
    // Start-up stops here: without its window the program has nothing to show.
    std::fprintf(stderr, "ringwave: %s\n", error.what());
    return 1;
  }
  Application.Run();
  return 0;
}

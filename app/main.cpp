#include <exception>
#include <iostream>

#include "app/Form1.h"
#include "platform/qt/QtBackend.h"

int main(int argc, char** argv) {
  using namespace ringwave;
  QtBackend platform(argc, argv);
  RequireDerivedFormResource = true;
  TApplication Application(platform);
  Application.Initialize();
  try {
    Application.CreateForm<TForm1>();
  } catch (const std::exception& error) {
    // Start-up stops here: without its window the program has nothing to show.
    std::cerr << "ringwave: " << error.what() << '\n';
    return 1;
  }
  Application.Run();
  return 0;
}

#include "app/Form1.h"
#include "platform/qt/QtBackend.h"

int main(int argc, char** argv) {
  using namespace ringwave;
  QtBackend platform(argc, argv);
  RequireDerivedFormResource = true;
  TApplication Application(platform);
  Application.Initialize();
  Application.CreateForm<TForm1>();
  Application.Run();
  return 0;
}

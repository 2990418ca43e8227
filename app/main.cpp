#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>

#include "app/Form1.h"
#include "platform/qt/QtBackend.h"

int main(int argc, char** argv) {
  using namespace ringwave;
  QtBackend platform(argc, argv);
  // The pattern itself, rendered at build time in every size the window system may ask for.
  QIcon icon;
  QDirIterator icons(":/icons", {"ringwave.png"}, QDir::Files, QDirIterator::Subdirectories);
  while (icons.hasNext()) icon.addFile(icons.next());
  QGuiApplication::setWindowIcon(icon);
  RequireDerivedFormResource = true;
  TApplication Application(platform);
  Application.Initialize();
  Application.CreateForm<TForm1>();
  Application.Run();
  return 0;
}

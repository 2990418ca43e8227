#include "app/ProgramStart.h"
#include "platform/qt/QtBackend.h"

int main(int argc, char** argv) {
  ringwave::QtBackend platform(argc, argv);
  return ringwave::RunProgram(platform);
}

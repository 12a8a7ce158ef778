// The zumbelo program: the scene on the Linux desktop. It has no command line of its own and ignores
// whatever it is given.
#include <QApplication>

#include "app/program.h"
#include "platform/qt/qt_platform.h"

int main(int, char** argv) {
  zumbelo::platform::qt::PrepareApplication();
  int argc = 1;
  char* args[] = {argv[0], nullptr};
  QApplication application(argc, args);
  zumbelo::platform::qt::QtPlatform platform;
  zumbelo::Program program(platform);
  return platform.run(program);
}

// The zumbelo program: the scene on the Linux desktop. Its command line has --help and --version;
// Qt's own options (-display, -platform ...) go on to Qt.
#include <QApplication>
#include <iostream>
#include <span>

#include "app/program.h"
#include "platform/qt/command_line.h"
#include "platform/qt/desktop_claim.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/quit_signals.h"
#include "shapes/pictures/pictures.h"

int main(int argc, char** argv) {
  zumbelo::platform::qt::CatchQuitSignals();  // a quit signal from here on goes through the shutdown
  const auto outcome = zumbelo::platform::qt::ReadCommandLine(
      std::span<const char* const>(argv, static_cast<std::size_t>(argc)), ZUMBELO_VERSION, std::cout,
      std::cerr);
  if (outcome.exitStatus) return *outcome.exitStatus;
  zumbelo::platform::qt::ChooseX11Platform(argc, argv);
  const zumbelo::platform::qt::DesktopClaim claim(argc, argv);
  if (const auto status = claim.refusal()) return *status;
  zumbelo::platform::qt::PrepareApplication();
  QApplication application(argc, argv);
  zumbelo::platform::qt::InstallWindowIcon(zumbelo::ProgramIcon());
  zumbelo::platform::qt::QtPlatform platform;
  zumbelo::Program program(platform);
  return platform.run(program);
}

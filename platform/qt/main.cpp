// The zumbelo program: the scene on the Linux desktop. Its command line has --help and --version, and
// passes a few of Qt's own options (-display, -style ...) on to Qt.
#include <QApplication>
#include <QStyleFactory>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "platform/common/echoed_text.h"
#include "platform/common/output_check.h"
#include "platform/qt/command_line.h"
#include "platform/qt/descriptor_limit.h"
#include "platform/qt/desktop_scale.h"
#include "platform/qt/platform_choice.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_start_guard.h"
#include "platform/qt/quit_signals.h"
#include "platform/qt/standard_streams.h"
#include "platform/qt/start_environment.h"
#include "platform/qt/start_watch.h"
#include "platform/qt/wayland_claim.h"
#include "platform/qt/window_class.h"
#include "platform/x11/desktop_claim.h"
#include "shapes/pictures/pictures.h"

namespace {

std::vector<std::string> InstalledStyles() {
  std::vector<std::string> styles;
  for (const QString& key : QStyleFactory::keys()) styles.push_back(key.toStdString());
  return styles;
}

// A native Wayland client: no X display; the claim is the runtime folder's; Qt follows each output's
// scale itself.
int RunOnWayland(int argc, char** argv, const zumbelo::platform::qt::CommandLineOutcome& outcome) {
  namespace qt = zumbelo::platform::qt;
  const char* socket = std::getenv("WAYLAND_DISPLAY");
  const std::string display = zumbelo::platform::Echoed(socket != nullptr ? socket : "");
  qt::WaylandClaim claim(outcome.openMenu);
  if (const auto status = claim.refusal()) return *status;
  // Qt's own factors are judged as on X; the outputs give the rest.
  qt::ApplyScale(qt::ChooseScale(qt::CurrentScaleSources({})), qt::DpiFrom::Outputs);
  std::string windowInstance = qt::WindowInstanceName(outcome.name, std::getenv("RESOURCE_NAME"), argv[0]);
  QCoreApplication::setApplicationName(qt::kWindowClassName);
  qt::PrepareApplication();
  std::optional<qt::StartStep> step(std::in_place, "starting Qt on the Wayland display " + display);
  std::optional<qt::QtStartGuard> guard(std::in_place, display);
  QApplication application(argc, argv);
  guard.reset();
  step.reset();
  qt::QtPlatform platform(0, std::move(windowInstance), &zumbelo::ProgramIcon(), qt::DisplayServer::Wayland);
  platform.listenForMenuRequests(
      claim.requestsDescriptor(), [&claim] { return claim.takeMenuRequest(); }, outcome.openMenu);
  zumbelo::Program program(platform);
  return platform.run(program);
}

int Run(int argc, char** argv, const zumbelo::platform::qt::ClosedStreams& closed) {
  namespace qt = zumbelo::platform::qt;
  qt::CatchQuitSignals();  // a quit signal from here on goes through the shutdown
  const auto outcome = qt::ReadCommandLine(std::span<const char* const>(argv, static_cast<std::size_t>(argc)),
                                           ZUMBELO_VERSION, InstalledStyles(), std::cout, std::cerr);
  if (outcome.exitStatus) {
    // The help or the version went to /dev/null in place of a closed stdout: not written all the same.
    if (*outcome.exitStatus == 0 && closed.output) {
      std::cerr << "zumbelo: write error: " << std::strerror(EBADF) << '\n';
      return 1;
    }
    return zumbelo::platform::StatusAfterOutput("zumbelo", *outcome.exitStatus);
  }
  const qt::StartEnvironment environment = qt::CheckStartEnvironment();
  if (environment.refusal) {
    std::cerr << "zumbelo: " << *environment.refusal << '\n';
    return 1;
  }
  for (const std::string& line : environment.ignoredLines) std::cerr << "zumbelo: " << line << '\n';
  for (const auto* names : {&outcome.ignoredEnvironment, &environment.ignored})
    for (const std::string& name : *names) unsetenv(name.c_str());

  qt::WatchStart();
  if (qt::ChoosePlatform(argc, argv) == qt::DisplayServer::Wayland) return RunOnWayland(argc, argv, outcome);
  const char* fromEnvironment = std::getenv("DISPLAY");
  const std::string display =
      zumbelo::platform::Echoed(outcome.display.value_or(fromEnvironment != nullptr ? fromEnvironment : ""));
  std::optional<qt::StartStep> step;
  step.emplace("connecting to the X display " + display);
  const auto connecting = std::chrono::steady_clock::now();
  zumbelo::platform::x11::DesktopClaim claim(outcome.display ? outcome.display->c_str() : nullptr,
                                             outcome.openMenu);
  if (const auto status = claim.refusal()) return *status;
  qt::AllowRestOfStart(std::chrono::steady_clock::now() - connecting);
  qt::ApplyScale(qt::ChooseScale(qt::CurrentScaleSources(claim.desktopDpi())));
  // Qt names its windows' class after the application.
  std::string windowInstance = qt::WindowInstanceName(outcome.name, std::getenv("RESOURCE_NAME"), argv[0]);
  QCoreApplication::setApplicationName(qt::kWindowClassName);
  qt::PrepareApplication();
  step.emplace("starting Qt on the X display " + display);
  std::optional<qt::QtStartGuard> guard(std::in_place, display);
  QApplication application(argc, argv);
  guard.reset();
  step.reset();
  qt::QtPlatform platform(claim.screenNumber(), std::move(windowInstance), &zumbelo::ProgramIcon());
  platform.listenForMenuRequests(
      claim.requestsDescriptor(), [&claim] { return claim.takeMenuRequest(); }, outcome.openMenu);
  zumbelo::Program program(platform);
  return platform.run(program);
}

}  // namespace

int main(int argc, char** argv) {
  // First of all: a descriptor opened from here on must not take the number of a closed standard stream.
  const auto closed = zumbelo::platform::qt::OpenClosedStandardStreams();
  if (!closed) return 1;
  if (const auto tooFew = zumbelo::platform::qt::EnsureDescriptors()) {
    std::cerr << "zumbelo: " << *tooFew << '\n';
    return 1;
  }
  try {
    return Run(argc, argv, *closed);
  } catch (const std::exception& failure) {
    std::cerr << "zumbelo: " << failure.what() << '\n';
    return 1;
  }
}

#include "platform/qt/command_line.h"

#include <algorithm>
#include <array>
#include <string>

namespace zumbelo::platform::qt {

namespace {

constexpr int kUsageError = 2;

// The options QGuiApplication, QApplication and the xcb platform read, without their leading dash.
constexpr auto kQtOptionsWithValue =
    std::to_array<std::string_view>({"platform", "platformpluginpath", "platformtheme", "plugin",
                                     "qwindowgeometry", "qwindowicon", "qwindowtitle", "display", "geometry",
                                     "name", "title", "visual", "session", "style", "stylesheet", "dialogs"});
constexpr auto kQtFlags =
    std::to_array<std::string_view>({"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"});

bool Contains(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Qt takes its options with one dash or two.
std::string_view WithoutDashes(std::string_view arg) {
  if (arg.starts_with("--")) return arg.substr(2);
  if (arg.starts_with("-")) return arg.substr(1);
  return {};
}

std::string ProgramName(std::span<const char* const> argv) {
  const std::string path = argv.empty() || argv[0] == nullptr ? "zumbelo" : argv[0];
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void PrintHelp(std::ostream& out, const std::string& name) {
  out << "Usage: " << name << " [--help | --version] [QT_OPTION...]\n"
      << "A fortune-slip charm for the desktop: a small wooden tablet stands above the taskbar.\n"
      << "Press it with the right mouse button and pick what to divine; drag it with the left one.\n"
      << "\n"
      << "  --help               show this help and exit\n"
      << "  --version            show the version and exit\n"
      << "\n"
      << "Qt's own options, such as -display DISPLAY and -style NAME, are passed on to Qt.\n"
      << "It always runs on X11 (XWayland on a Wayland session), whatever -platform asks.\n";
}

}  // namespace

CommandLineOutcome ReadCommandLine(std::span<const char* const> argv, std::string_view version,
                                   std::ostream& out, std::ostream& err) {
  const std::string name = ProgramName(argv);
  const auto fail = [&](const std::string& message) {
    err << name << ": " << message << " (try '" << name << " --help')\n";
    return CommandLineOutcome{kUsageError};
  };
  for (std::size_t i = 1; i < argv.size() && argv[i] != nullptr; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      PrintHelp(out, name);
      return {0};
    }
    if (arg == "--version") {
      out << name << " " << version << "\n";
      return {0};
    }
    const std::string_view option = WithoutDashes(arg);
    if (Contains(kQtFlags, option)) continue;
    if (Contains(kQtOptionsWithValue, option)) {
      if (i + 1 >= argv.size() || argv[i + 1] == nullptr) {
        return fail("option '" + std::string(arg) + "' needs a value");
      }
      ++i;
      continue;
    }
    if (arg.starts_with("-")) return fail("unknown option '" + std::string(arg) + "'");
    return fail("unexpected argument '" + std::string(arg) + "'");
  }
  return {};
}

}  // namespace zumbelo::platform::qt

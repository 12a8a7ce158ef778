// The program's command line: --help and --version, and the few Qt options a desktop user may want.
//
// Implemented:
// - --help and --version print to the output stream; the program then ends with status 0 (main turns a
//   failed write of them into status 1)
// - --menu asks for the menu from the keyboard: of the Zumbelo running on the display, or of the one
//   it starts
// - the Qt options it passes on, with one or two dashes: -display NAME, -style NAME (one of the styles
//   installed), -platform NAME, -platformtheme NAME, -session ID (a session manager's restart),
//   -name NAME and -reverse; Qt itself reads them. Qt's other options (debugging aids, plugin paths,
//   style sheets read whole into memory) are refused, as is anything else
// - the whole command line is read before anything is done: anything not understood, wherever it
//   stands, is a refusal, also beside --help or --version; of those two the first one given decides
// - an option with a value may be given once: Qt would take the last, the program's own checks the
//   first, so a second one is refused
// - a refusal is one line on the error stream and status 2, before a display is opened; what it repeats
//   of the arguments is quoted and cut short
// - QT_STYLE_OVERRIDE, -style's twin in the environment, is checked as -style is, when -style is not
//   given: a style not installed is ignored, said in one line, rather than left to Qt, which would
//   repeat the value raw
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zumbelo::platform::qt {

// What main does after reading the command line: run the program, or end at once with the status.
struct CommandLineOutcome {
  std::optional<int> exitStatus;                // empty: start the program
  std::optional<std::string> display;           // -display's value, when given
  std::optional<std::string> name;              // -name's value, when given
  std::vector<std::string> ignoredEnvironment;  // variables to unset before Qt reads them
  bool openMenu = false;                        // --menu
};

// The value of an environment variable, or nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The process's own environment.
std::optional<std::string> ProcessEnvironment(const char* name);

// Reads argv (argv[0] is the program's path); prints the help, the version, an error or what it ignores
// of the environment. `styles` are the names -style may give, matched regardless of case.
CommandLineOutcome ReadCommandLine(std::span<const char* const> argv, std::string_view version,
                                   const std::vector<std::string>& styles, std::ostream& out,
                                   std::ostream& err,
                                   const EnvironmentLookup& environment = ProcessEnvironment);

}  // namespace zumbelo::platform::qt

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
// - a refusal is one line on the error stream and status 2, before a display is opened; what it repeats
//   of the arguments is quoted and cut short
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zumbelo::platform::qt {

// What main does after reading the command line: run the program, or end at once with the status.
struct CommandLineOutcome {
  std::optional<int> exitStatus;  // empty: start the program
  bool openMenu = false;          // --menu
};

// Reads argv (argv[0] is the program's path); prints the help, the version or an error. `styles` are the
// names -style may give, matched regardless of case.
CommandLineOutcome ReadCommandLine(std::span<const char* const> argv, std::string_view version,
                                   const std::vector<std::string>& styles, std::ostream& out,
                                   std::ostream& err);

}  // namespace zumbelo::platform::qt

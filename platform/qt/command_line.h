// The program's command line: --help and --version, and Qt's own options passed on untouched.
//
// Implemented:
// - --help and --version print to the output stream; the program then ends with status 0
// - Qt's options (-display NAME, -platform NAME, -style NAME, -reverse ... with one or two dashes) are
//   recognised so they can reach QApplication; Qt itself reads them
// - anything else is one line on the error stream and status 2, before a display is opened
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string_view>

namespace zumbelo::platform::qt {

// What main does after reading the command line: run the program, or end at once with the status.
struct CommandLineOutcome {
  std::optional<int> exitStatus;  // empty: start the program
};

// Reads argv (argv[0] is the program's name); prints the help, the version or an error.
CommandLineOutcome ReadCommandLine(std::span<const char* const> argv, std::string_view version,
                                   std::ostream& out, std::ostream& err);

}  // namespace zumbelo::platform::qt

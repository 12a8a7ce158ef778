// Files the libraries under the program read at its start, named by the environment, checked before
// they are read: a font configuration or an X authority file that is a device or a pipe is read for
// good (measured: FONTCONFIG_FILE=/dev/zero took 1.6 GB and froze the charm, XAUTHORITY=/dev/zero held
// the connection to the display at full CPU), so it ends the start at once.
//
// Implemented:
// - XAUTHORITY: when it names something that is there, it must be a regular file (libXau reads it
//   whole at each connection); one that is not there is no authority, as libXau takes it
// - FONTCONFIG_FILE: the same, where fontconfig looks for it (a name that is not absolute is found in
//   FONTCONFIG_PATH's folders and the system's); a folder is fontconfig's own form of a configuration
//   and passes
// - SESSION_MANAGER, the session manager's address: one holding control characters cannot be an
//   address, and the session library would repeat it raw; ignored, said in one line
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/qt/command_line.h"

namespace zumbelo::platform::qt {

struct StartEnvironment {
  std::optional<std::string> refusal;     // the line to end with (status 1), without the program's name
  std::vector<std::string> ignoredLines;  // what is ignored, one line each, without the program's name
  std::vector<std::string> ignored;       // the variables to unset
};

StartEnvironment CheckStartEnvironment(const EnvironmentLookup& environment = ProcessEnvironment);

}  // namespace zumbelo::platform::qt

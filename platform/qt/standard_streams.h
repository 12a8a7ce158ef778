// Standard input, output and error that are there, whatever the program was started with. A launcher
// may start it with them closed (`zumbelo >&- 2>&-`): the next descriptors it opens would then take
// their numbers, and a line written to stderr would land in a pipe or a socket of its own.
//
// Implemented:
// - each of descriptors 0, 1 and 2 that is closed opened on /dev/null (read and write); one that is open
//   is left as it is
// - which of them were closed, so that output asked for (--help) on a closed stdout is still a write
//   error, as it would have been
// - nothing when one stays closed (no /dev/null to open): nothing can then be said, only the status
#pragma once

#include <optional>

namespace zumbelo::platform::qt {

struct ClosedStreams {
  bool output = false;  // stdout was closed
};

// Call first in main, before anything opens a descriptor.
std::optional<ClosedStreams> OpenClosedStandardStreams();

}  // namespace zumbelo::platform::qt

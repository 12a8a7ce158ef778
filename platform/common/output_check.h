// What a command-line program owes its caller at the end: the output it printed really written, or a
// failure said (on a full disk, a closed pipe, /dev/full) and not reported as success.
#pragma once

#include <string_view>

namespace zumbelo::platform {

// Flushes standard output (the C++ stream and the C one under it). When that fails, or an earlier write
// failed, says "PROGRAM: write error: REASON" on standard error and gives 1; else gives `status`.
int StatusAfterOutput(std::string_view program, int status);

}  // namespace zumbelo::platform

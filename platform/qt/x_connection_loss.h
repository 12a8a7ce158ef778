// What happens when the X server goes away under the program.
//
// Implemented:
// - Qt notices a broken connection itself, says so in one line and leaves with exit(1); on the way out
//   whatever still talks to the server through Xlib would add Xlib's own fatal error, three lines more.
//   Xlib's handler for a lost connection is replaced by one that ends the process at once, silently.
#pragma once

namespace zumbelo::platform::qt {

void EndQuietlyWhenXlibLosesTheServer();

}  // namespace zumbelo::platform::qt

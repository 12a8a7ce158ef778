// What happens when the X server goes away under the program: it ends with status 1 and one line.
//
// Implemented:
// - Qt mostly notices a broken connection first: it says so in one line and leaves with exit(1); on
//   the way out whatever still talks to the server through Xlib would add Xlib's own three-line fatal
//   error. Xlib's handler for a lost server is replaced by one that ends the process at once, and says
//   so itself only when Qt has not (Xlib noticed first).
// - a write to the gone server fails rather than raising SIGPIPE, which is ignored
#pragma once

namespace zumbelo::platform::qt {

void EndWithOneLineWhenTheServerGoes();

}  // namespace zumbelo::platform::qt

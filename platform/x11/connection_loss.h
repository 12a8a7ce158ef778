// When the X server goes away under the program, it ends with status 1 and one line.
//
// - the toolkit mostly notices a broken connection first: it says so in one line and exits; on the way
//   out whatever still talks to the server through Xlib would add Xlib's own three-line fatal error.
//   Xlib's handler for a lost server is replaced by one that ends the process at once, and says so
//   itself only when the toolkit has not (Xlib noticed first)
// - a write to the gone server fails rather than raising SIGPIPE, which is ignored
#pragma once

namespace zumbelo::platform::x11 {

// `alreadySaid` tells, from inside Xlib's handler, whether the toolkit has reported the loss.
void EndWithOneLineWhenTheServerGoes(bool (*alreadySaid)());

}  // namespace zumbelo::platform::x11

// Qt's own start on the display. When its platform plugin cannot connect (a server that took the
// program's own connection and refuses Qt's, one out of client slots; or one gone between the two), Qt
// says so in four lines, one of them the display's name raw, libxcb adds the server's reason raw, and
// Qt aborts (status 134). One line and status 1 instead, as for any display the program cannot use.
//
// Implemented:
// - QtStartGuard, for as long as the application object is being made: what goes to stderr (Qt's
//   messages, libxcb's and Xlib's own writes) is held back (platform/x11/held_errors.h); a fatal
//   message of Qt's ends the program with one line naming the display as a message shows it, and
//   status 1
// - when Qt has started, what was held back goes to stderr as it was written; so does it when Qt ends
//   the program itself meanwhile (exit)
#pragma once

#include <string>

namespace zumbelo::platform::qt {

class QtStartGuard {
 public:
  // `display` as a message shows it (echoed_text.h).
  explicit QtStartGuard(std::string display);
  ~QtStartGuard();
  QtStartGuard(const QtStartGuard&) = delete;
  QtStartGuard& operator=(const QtStartGuard&) = delete;
};

}  // namespace zumbelo::platform::qt

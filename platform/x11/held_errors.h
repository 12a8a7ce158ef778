// What goes to stderr while a library call runs that writes there itself, held back so that the program
// can say it its own way: libxcb writes a refusing X server's reason raw ("Maximum number of clients
// reached", or whatever a server sends), and Qt's start adds lines of its own before it aborts.
//
// Implemented:
// - HeldErrors: from its making, descriptor 2 is a file in memory; take() gives what was written and
//   puts stderr back; release(), or its end, puts stderr back and writes what was held to it, in order
// - RealErrors(), safe in a signal handler: where a line that must not wait goes meanwhile (a watch
//   that ends the process); in a sanitized build AddressSanitizer's reports go there too
// - one at a time; where no memory file can be had, nothing is held
#pragma once

#include <string>

namespace zumbelo::platform::x11 {

class HeldErrors {
 public:
  HeldErrors();
  ~HeldErrors();
  HeldErrors(const HeldErrors&) = delete;
  HeldErrors& operator=(const HeldErrors&) = delete;

  std::string take();
  void release();

  static int RealErrors();

 private:
  int held_ = -1;  // the memory file, while it is descriptor 2
};

}  // namespace zumbelo::platform::x11

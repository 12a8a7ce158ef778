// Whether the program may run on this display at all, settled on a connection of its own before Qt
// opens the display (Qt aborts where it cannot).
//
// - no X display, a screen the server lacks (":0.1" on a server of one screen), or a screen of too few
//   colours (screen.h): one line on stderr and status 1
// - one instance a display: the first holds an X selection for as long as it runs; a second start finds
//   it held, says so on stderr and ends with status 0, leaving the first alone
#pragma once

#include <cstdint>
#include <optional>

#include "platform/x11/desktop_dpi.h"

struct xcb_connection_t;

namespace zumbelo::platform::x11 {

class DesktopClaim {
 public:
  // Connects to the display named (DISPLAY's when null) and takes the instance selection; prints why
  // when it cannot.
  explicit DesktopClaim(const char* displayName);
  ~DesktopClaim();  // lets the selection go
  DesktopClaim(const DesktopClaim&) = delete;
  DesktopClaim& operator=(const DesktopClaim&) = delete;

  // The status to end with at once, when the program must not start.
  std::optional<int> refusal() const { return refusal_; }
  // The screen the display's name chose, the one Qt opens its windows on.
  int screenNumber() const { return screenNumber_; }
  // The DPI the desktop asks for through X, read once the claim is taken.
  const DesktopDpi& desktopDpi() const { return dpi_; }

 private:
  bool takeSelection(std::uint32_t root);

  xcb_connection_t* connection_ = nullptr;
  int screenNumber_ = 0;
  std::optional<int> refusal_;
  DesktopDpi dpi_;
};

}  // namespace zumbelo::platform::x11

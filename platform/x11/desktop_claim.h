// Whether the program may run on this display at all, settled on a connection of its own before Qt
// opens the display (Qt aborts where it cannot).
//
// - no X display, a screen the server lacks (":0.1" on a server of one screen), or a screen of too few
//   colours (screen.h): one line on stderr and status 1; a server that refuses the connection has its
//   reason quoted on that line, not written raw by libxcb
// - one instance a display: the first holds an X selection for as long as it runs; a second start finds
//   it held, says so on stderr and ends with status 0, leaving the first alone
// - a second start that asks for the menu sends the first the request (a client message to the
//   selection's owner window) and ends with status 0 without a word; the first takes only that
//   request, well-formed and sent to its own window, from that window's events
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
  // `askForMenu`: a running one is asked to open its menu from the keyboard.
  DesktopClaim(const char* displayName, bool askForMenu);
  ~DesktopClaim();  // lets the selection go
  DesktopClaim(const DesktopClaim&) = delete;
  DesktopClaim& operator=(const DesktopClaim&) = delete;

  // The status to end with at once, when the program must not start.
  std::optional<int> refusal() const { return refusal_; }
  // The screen the display's name chose, the one Qt opens its windows on.
  int screenNumber() const { return screenNumber_; }
  // The DPI the desktop asks for through X, read once the claim is taken.
  const DesktopDpi& desktopDpi() const { return dpi_; }

  // Readable when requests of later starts may have come; -1 without a claim.
  int requestsDescriptor() const;
  // Reads what came without waiting: true when one of it asks for the menu.
  bool takeMenuRequest();

 private:
  enum class Claim { Taken, HeldByAnother, Unknown };
  Claim takeSelection(std::uint32_t root);
  // Asks the selection's owner for the menu; false when it went meanwhile.
  bool sendMenuRequest() const;

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t owner_ = 0;        // ours, once the selection is ours
  std::uint32_t heldBy_ = 0;       // the window of the one running, when another holds it
  std::uint32_t requestAtom_ = 0;  // the type of the menu request
  int screenNumber_ = 0;
  std::optional<int> refusal_;
  DesktopDpi dpi_;
};

}  // namespace zumbelo::platform::x11

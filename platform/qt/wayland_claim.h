// One program per Wayland display, and the menu asked of it by a later start (--menu), where there is
// no X server to hold the claim: a lock file in the user's runtime folder (XDG_RUNTIME_DIR), named
// after the display and locked while the program runs, and a socket beside it on which later starts
// ask for the menu. Both are the user's alone, as that folder is.
//
// - a start that finds the lock held leaves the running one alone and says so (status 0), or with
//   --menu asks it for its menu (status 0; 1 with one line when it does not take the request)
// - a lock left by one that ended is no lock: the kernel drops it with the process
// - without a runtime folder (or with a name too long for a socket) there is no claim: the program runs
#pragma once

#include <optional>
#include <string>

namespace zumbelo::platform::qt {

class WaylandClaim {
 public:
  // `askForMenu`: a running one is asked to open its menu from the keyboard.
  explicit WaylandClaim(bool askForMenu);
  ~WaylandClaim();
  WaylandClaim(const WaylandClaim&) = delete;
  WaylandClaim& operator=(const WaylandClaim&) = delete;

  // The status to end with at once, when the program must not start.
  std::optional<int> refusal() const { return refusal_; }
  // Readable when requests of later starts may have come; -1 without a claim.
  int requestsDescriptor() const { return listening_; }
  // Reads what came without waiting long: true when one of it asks for the menu.
  bool takeMenuRequest();

 private:
  bool take();
  bool sendMenuRequest() const;

  std::string lockPath_;
  std::string socketPath_;
  int lock_ = -1;
  int listening_ = -1;
  std::optional<int> refusal_;
};

}  // namespace zumbelo::platform::qt

#include "platform/x11/desktop_claim.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/common/echoed_text.h"
#include "platform/x11/reply.h"
#include "platform/x11/screen.h"

namespace zumbelo::platform::x11 {

namespace {
constexpr char kInstanceSelection[] = "_ZUMBELO_INSTANCE";
}  // namespace

DesktopClaim::DesktopClaim(const char* displayName) {
  const char* fromEnvironment = std::getenv("DISPLAY");
  const std::string display = displayName != nullptr ? displayName : fromEnvironment ? fromEnvironment : "";
  connection_ = xcb_connect(displayName, &screenNumber_);
  if (const int error = xcb_connection_has_error(connection_); error != 0) {
    const std::string why = display.empty() ? "DISPLAY is not set"
                            : error == XCB_CONN_CLOSED_INVALID_SCREEN
                                ? "DISPLAY " + Echoed(display) + " names a screen that server lacks"
                                : "cannot open DISPLAY " + Echoed(display);
    std::fprintf(stderr, "zumbelo: needs an X11 or XWayland display, and %s\n", why.c_str());
    refusal_ = 1;
    return;
  }
  const xcb_setup_t& setup = *xcb_get_setup(connection_);
  // The connection has checked the number against the server's screens.
  const xcb_screen_t* screen = ScreenNumbered(setup, screenNumber_);
  const std::optional<std::string> problem =
      screen == nullptr
          ? "needs an X11 or XWayland display, and DISPLAY " + Echoed(display) + " has no screen"
          : ScreenProblem(FindVisual(*screen, screen->root_visual), Echoed(display));
  if (problem) {
    std::fprintf(stderr, "zumbelo: %s\n", problem->c_str());
    refusal_ = 1;
    return;
  }
  if (!takeSelection(screen->root)) {
    std::fprintf(stderr, "zumbelo: already running on this display; leaving that one as it is\n");
    refusal_ = 0;
    return;
  }
  dpi_ = ReadDesktopDpi(connection_, screenNumber_);
}

DesktopClaim::~DesktopClaim() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

bool DesktopClaim::takeSelection(std::uint32_t root) {
  const auto atomCookie = xcb_intern_atom(
      connection_, 0, static_cast<std::uint16_t>(std::strlen(kInstanceSelection)), kInstanceSelection);
  const Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(connection_, atomCookie, nullptr));
  if (!atom) return true;  // a server that cannot answer this cannot tell either
  // The selection needs a window to own it: a never mapped, input-only one.
  const xcb_window_t owner = xcb_generate_id(connection_);
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, owner, root, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  // Two programs starting at once must not both see the selection free.
  xcb_grab_server(connection_);
  const Reply<xcb_get_selection_owner_reply_t> current(
      xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, atom->atom), nullptr));
  const bool free = current && current->owner == XCB_NONE;
  if (free) xcb_set_selection_owner(connection_, owner, atom->atom, XCB_CURRENT_TIME);
  xcb_ungrab_server(connection_);
  xcb_flush(connection_);
  return free;
}

}  // namespace zumbelo::platform::x11

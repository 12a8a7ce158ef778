#include "platform/x11/desktop_claim.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/common/echoed_text.h"
#include "platform/x11/held_errors.h"
#include "platform/x11/reply.h"
#include "platform/x11/screen.h"
#include "platform/x11/xcb_event.h"

namespace zumbelo::platform::x11 {

namespace {

constexpr char kInstanceSelection[] = "_ZUMBELO_INSTANCE";
constexpr char kMenuRequest[] = "_ZUMBELO_OPEN_MENU";
// The request's first word: what it asks for. The rest is zero.
constexpr std::uint32_t kOpenMenu = 1;

std::uint32_t InternAtom(xcb_connection_t* connection, const char* name) {
  const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  const Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(connection, cookie, nullptr));
  return atom ? atom->atom : std::uint32_t{XCB_ATOM_NONE};
}

// What a refusing server's reason adds to the line, on it and quoted.
std::string ServerSays(std::string said) {
  while (!said.empty() && (said.back() == '\n' || said.back() == '\0')) said.pop_back();
  return said.empty() ? "" : " (it says " + Echoed(said) + ")";
}

}  // namespace

DesktopClaim::DesktopClaim(const char* displayName, bool askForMenu) {
  const char* fromEnvironment = std::getenv("DISPLAY");
  const std::string display = displayName != nullptr ? displayName : fromEnvironment ? fromEnvironment : "";
  // A server that refuses the connection gives a reason, which libxcb writes to stderr as it came.
  HeldErrors held;
  connection_ = xcb_connect(displayName, &screenNumber_);
  const std::string said = held.take();
  if (const int error = xcb_connection_has_error(connection_); error != 0) {
    const std::string why = display.empty() ? "DISPLAY is not set"
                            : error == XCB_CONN_CLOSED_INVALID_SCREEN
                                ? "DISPLAY " + Echoed(display) + " names a screen that server lacks"
                                : "cannot open DISPLAY " + Echoed(display) + ServerSays(said);
    std::fprintf(stderr, "zumbelo: needs an X11 or XWayland display, and %s\n", why.c_str());
    refusal_ = 1;
    return;
  }
  std::fputs(said.c_str(), stderr);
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
  requestAtom_ = InternAtom(connection_, kMenuRequest);
  // The one running may end between the look at its selection and the request: then it is ours.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (takeSelection(screen->root) != Claim::HeldByAnother) {
      dpi_ = ReadDesktopDpi(connection_, screenNumber_);
      return;
    }
    if (!askForMenu) {
      std::fprintf(stderr, "zumbelo: already running on this display; leaving that one as it is\n");
      refusal_ = 0;
      return;
    }
    if (sendMenuRequest()) {
      refusal_ = 0;
      return;
    }
  }
  std::fprintf(stderr, "zumbelo: the one running on this display did not take the request for its menu\n");
  refusal_ = 1;
}

DesktopClaim::~DesktopClaim() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

DesktopClaim::Claim DesktopClaim::takeSelection(std::uint32_t root) {
  const std::uint32_t selection = InternAtom(connection_, kInstanceSelection);
  if (selection == XCB_ATOM_NONE)
    return Claim::Unknown;  // a server that cannot answer this cannot tell either
  // The selection needs a window to own it, which also hears the later starts' requests: a never
  // mapped, input-only one.
  if (owner_ == 0) {
    owner_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, owner_, root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  }
  // Two programs starting at once must not both see the selection free.
  xcb_grab_server(connection_);
  const Reply<xcb_get_selection_owner_reply_t> current(
      xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection), nullptr));
  const bool free = current && current->owner == XCB_NONE;
  if (free) xcb_set_selection_owner(connection_, owner_, selection, XCB_CURRENT_TIME);
  xcb_ungrab_server(connection_);
  xcb_flush(connection_);
  if (free) return Claim::Taken;
  heldBy_ = current ? current->owner : XCB_NONE;
  return Claim::HeldByAnother;
}

bool DesktopClaim::sendMenuRequest() const {
  if (heldBy_ == XCB_NONE || requestAtom_ == XCB_ATOM_NONE) return false;
  auto request = ClientMessage(heldBy_, requestAtom_);
  request.data.data32[0] = kOpenMenu;
  // With no event mask the event goes to the client that made the window: the one running.
  const auto cookie = xcb_send_event_checked(connection_, 0, heldBy_, XCB_EVENT_MASK_NO_EVENT,
                                             reinterpret_cast<const char*>(&request));
  const Reply<xcb_generic_error_t> error(xcb_request_check(connection_, cookie));
  return !error;  // a window that is gone: its program ended meanwhile
}

int DesktopClaim::requestsDescriptor() const {
  return owner_ != 0 && refusal_ == std::nullopt ? xcb_get_file_descriptor(connection_) : -1;
}

bool DesktopClaim::takeMenuRequest() {
  bool asked = false;
  while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
    const Reply<xcb_generic_event_t> event(raw);
    // Any client may send to the window: only the one request, whole and addressed to it, counts.
    if (KindOf(*event) != XCB_CLIENT_MESSAGE) continue;
    const auto& message = As<xcb_client_message_event_t>(*event);
    const auto& words = message.data.data32;
    const bool restZero =
        std::all_of(std::begin(words) + 1, std::end(words), [](std::uint32_t w) { return w == 0; });
    if (message.window == owner_ && message.type == requestAtom_ && requestAtom_ != XCB_ATOM_NONE &&
        message.format == 32 && words[0] == kOpenMenu && restZero)
      asked = true;
  }
  return asked;
}

}  // namespace zumbelo::platform::x11

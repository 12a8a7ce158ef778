/*
 * Settles, before Qt starts, that the program runs on X11 and is the only one of its kind on the
 * display. ChooseX11Platform() rewrites the argument and the environment that Qt will read.
 * DesktopClaim then opens a connection of its own, checks the screen, takes a selection as the
 * mark of the running instance and reads the DPI. The claim lasts as long as that connection, so
 * the object must live for the whole run.
 */
#include "platform/qt/desktop_claim.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/common/echoed_text.h"
#include "platform/qt/screen_check.h"

namespace zumbelo::platform::qt {

namespace {

// Every instance has to use this same name, since the selection is where they find each other.
constexpr char kInstanceSelection[] = "_ZUMBELO_INSTANCE";

// XCB allocates its replies with malloc, so they need free() and not delete.
struct FreeReply {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// A writable array, not a constant, because argv's entries are plain char pointers. It is static,
// so the pointer put into argv stays valid.
char kX11[] = "xcb";

// Also accepts the plugin name followed by parameters after a colon.
bool IsX11(const QByteArray& platform) {
  return platform == kX11 || platform.startsWith("xcb:");
}

// The index of the value of Qt's option `name` (-name VALUE or --name VALUE), or 0 when it is not given.
int OptionValue(int argc, char** argv, std::string_view name) {
  // Stopping one short of the end guarantees that the index given has a value behind it. For
  // "zumbelo --display :1" one dash is removed, "-display" matches and the result is 2. Zero can
  // mean absence because argv[0] is the program.
  for (int i = 1; i + 1 < argc; ++i) {
    std::string_view arg(argv[i]);
    if (arg.starts_with("--")) arg.remove_prefix(1);
    if (arg.starts_with('-') && arg.substr(1) == name) return i + 1;
  }
  return 0;
}

void SayOverridden(const char* where) {
  std::fprintf(stderr,
               "zumbelo: running on X11 (XWayland on a Wayland session) instead of %s, since it places "
               "and shapes its own windows\n",
               where);
}

}  // namespace

// Has to run before the Qt application object is made, which reads both the option and the
// variable. The option is looked at first because Qt prefers it over the variable.
void ChooseX11Platform(int argc, char** argv) {
  if (const int value = OptionValue(argc, argv, "platform"); value != 0 && !IsX11(argv[value])) {
    SayOverridden(("-platform " + Echoed(argv[value])).c_str());
    argv[value] = kX11;
  } else if (const QByteArray asked = qgetenv("QT_QPA_PLATFORM"); !asked.isEmpty() && !IsX11(asked)) {
    SayOverridden(("QT_QPA_PLATFORM=" + Echoed(asked.toStdString())).c_str());
  }
  qputenv("QT_QPA_PLATFORM", kX11);
  // With more than one monitor Qt leaves panels out of each monitor's free area unless it may read the
  // window manager's work area.
  if (qEnvironmentVariableIsEmpty("QT_RELY_ON_NET_WORKAREA_ATOM"))
    qputenv("QT_RELY_ON_NET_WORKAREA_ATOM", "1");
}

DesktopClaim::DesktopClaim(int argc, char** argv) {
  const int named = OptionValue(argc, argv, "display");
  // This copy serves the messages only. Without -display, xcb_connect gets a null pointer and
  // reads DISPLAY itself.
  const QByteArray display = named != 0 ? QByteArray(argv[named]) : qgetenv("DISPLAY");
  int screenNumber = 0;
  // The result is an object even when connecting failed, so the error has to be asked for, and the
  // destructor disconnects in either case. For ":0.1" the screen number becomes 1.
  connection_ = xcb_connect(named != 0 ? argv[named] : nullptr, &screenNumber);
  if (xcb_connection_has_error(connection_) != 0) {
    const std::string why =
        display.isEmpty() ? "DISPLAY is not set"
        : xcb_connection_has_error(connection_) == XCB_CONN_CLOSED_INVALID_SCREEN
            ? "DISPLAY " + Echoed(display.toStdString()) + " names a screen that server lacks"
            : "cannot open DISPLAY " + Echoed(display.toStdString());
    std::fprintf(stderr, "zumbelo: needs an X11 or XWayland display, and %s\n", why.c_str());
    refusal_ = 1;
    return;
  }
  const ScreenCheck check = CheckScreen(connection_, screenNumber, Echoed(display.toStdString()));
  if (check.screen == nullptr) {
    std::fprintf(stderr, "zumbelo: %s\n", check.problem.c_str());
    refusal_ = 1;
    return;
  }
  if (!takeSelection(*check.screen)) {
    std::fprintf(stderr, "zumbelo: already running on this display; leaving that one as it is\n");
    // Zero, unlike the failures above: finding another instance at work is no error.
    refusal_ = 0;
    return;
  }
  dpi_ = x11::ReadDesktopDpi(connection_, screenNumber);
}

// Closing the connection makes the server destroy the owner window and so free the selection. The
// same happens when the process dies, so no stale claim is left behind.
DesktopClaim::~DesktopClaim() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

// Gives true when the selection is now ours, false when another client owns it or the owner could
// not be read.
bool DesktopClaim::takeSelection(const xcb_screen_t& screen) {
  const auto atomCookie = xcb_intern_atom(
      connection_, 0, static_cast<std::uint16_t>(std::strlen(kInstanceSelection)), kInstanceSelection);
  const Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(connection_, atomCookie, nullptr));
  if (!atom) return true;  // a server that cannot answer this cannot tell either
  // The selection needs a window to own it: a never mapped, input-only one.
  const xcb_window_t owner = xcb_generate_id(connection_);
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, owner, screen.root, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  // Two programs starting at once must not both see the selection free.
  xcb_grab_server(connection_);
  // Waiting for the reply here keeps the question and the taking inside one grab, during which the
  // server serves no other client.
  const Reply<xcb_get_selection_owner_reply_t> current(
      xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, atom->atom), nullptr));
  const bool free = current && current->owner == XCB_NONE;
  if (free) xcb_set_selection_owner(connection_, owner, atom->atom, XCB_CURRENT_TIME);
  // Runs whether or not the selection was free, or other clients would stay blocked.
  xcb_ungrab_server(connection_);
  // XCB buffers its requests; without the flush the release of the server could stay unsent.
  xcb_flush(connection_);
  return free;
}

}  // namespace zumbelo::platform::qt

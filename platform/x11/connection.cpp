/*
 * Carries out the X11 side of window handling over the xcb connection it is given. Construction
 * interns the atoms, works out pixel formats and reads what the desktop offers; the other methods
 * build on that state, so atoms come before any property is read. Wishes to the window manager go
 * out as events sent to the root window, and its answers are read back from properties on the
 * windows. Some methods only queue their requests, which leave with the next flush or the next
 * wait for a reply. Methods that ask the server return an empty optional or false when no answer
 * comes.
 */
#include "platform/x11/connection.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/x11/reply.h"
#include "platform/x11/screen.h"
#include "platform/x11/xcb_event.h"

namespace zumbelo::platform::x11 {

namespace {

// The constructor stores the atom of the i-th name in atoms_[i], so the names have to stand in the
// order of the Atom enumerators.
constexpr const char* kAtomNames[] = {
    "_NET_WM_STATE",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_STICKY",
    "_NET_WM_DESKTOP",
    "_NET_CLIENT_LIST",
    "_NET_WM_STRUT",
    "_NET_WM_STRUT_PARTIAL",
    "I3_SOCKET_PATH",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_SUPPORTED",
    "_NET_WORKAREA",
    "_NET_WM_CM_S0",
    "_NET_WM_NAME",
    "UTF8_STRING",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_TOOLBAR",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_FRAME_EXTENTS",
    "_NET_REQUEST_FRAME_EXTENTS",
    "_NET_WM_MOVERESIZE",
    "_NET_WM_ALLOWED_ACTIONS",
    "_NET_WM_ACTION_MINIMIZE",
    "_NET_WM_ICON",
    "_NET_WM_PID",
    "_NET_WM_USER_TIME",
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "WM_WINDOW_ROLE",
    "_MOTIF_WM_HINTS",
};
// Stops the build when a name is added on one side only. It compares counts, so two names in the
// wrong order would still pass.
static_assert(std::size(kAtomNames) == static_cast<std::size_t>(Atom::Count));

// The longest list of atoms read from a property.
constexpr std::uint32_t kMaxSupported = 4096;

// Copies the atoms out of the reply, so the list outlives it; callers pass replies that are freed
// at the end of the same statement. A failed request, an absent property and one of another type
// all give an empty list. The value's length is in bytes: 12 bytes are 3 atoms.
std::vector<std::uint32_t> Atoms(const xcb_get_property_reply_t* reply) {
  if (reply == nullptr || reply->format != 32 || reply->type != XCB_ATOM_ATOM) return {};
  const auto* listed = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
  return {listed, listed + xcb_get_property_value_length(reply) / 4};
}

// Window managers select these two kinds of event on the root window, so an event sent with this
// mask reaches them. The request is only queued here.
void SendToRoot(xcb_connection_t* c, WindowId root, const void* event) {
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 static_cast<const char*>(event));
}

// The window manager's move of `window` with the left button, as _NET_WM_MOVERESIZE asks for it: begun
// from the root window's `pointer`, or (kMoveResizeCancel) ended.
constexpr std::uint32_t kMoveResizeMove = 8;
constexpr std::uint32_t kMoveResizeCancel = 11;
xcb_client_message_event_t MoveResize(WindowId window, std::uint32_t type, std::uint32_t action,
                                      Point pointer = {}) {
  auto event = ClientMessage(window, type);
  // A negative position keeps its two's complement bits: -5 goes out as 0xFFFFFFFB and is read
  // back as -5.
  event.data.data32[0] = static_cast<std::uint32_t>(pointer.x);
  event.data.data32[1] = static_cast<std::uint32_t>(pointer.y);
  event.data.data32[2] = action;
  event.data.data32[3] = XCB_BUTTON_INDEX_1;
  event.data.data32[4] = 1;  // asked for by an application
  return event;
}

}  // namespace

// With a null connection nothing but connection_ is set, and no request is made.
Connection::Connection(xcb_connection_t* connection, int screenNumber) : connection_(connection) {
  if (connection_ == nullptr) return;
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const xcb_screen_t* screen = ScreenNumbered(*setup, screenNumber);
  // A screen number the server does not have falls back to the first screen.
  if (screen == nullptr) screen = ScreenNumbered(*setup, 0);
  root_ = screen->root;
  rootArea_ = {0, 0, screen->width_in_pixels, screen->height_in_pixels};
  // In X, an id was allotted to this client when its bits outside the mask equal the base.
  idBase_ = setup->resource_id_base;
  idMask_ = setup->resource_id_mask;
  // All the requests are sent before the first reply is awaited, so the 32 names cost about one
  // round trip instead of 32.
  xcb_intern_atom_cookie_t cookies[std::size(kAtomNames)];
  for (std::size_t i = 0; i < std::size(kAtomNames); ++i)
    cookies[i] = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(kAtomNames[i])),
                                 kAtomNames[i]);
  for (std::size_t i = 0; i < std::size(kAtomNames); ++i) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
    if (reply) atoms_[i] = reply->atom;
  }
  if (const auto visual = FindVisual(*screen, screen->root_visual))
    rootFormat_ = PixelFormatOf(*setup, *visual);
  argbFormat_ = FindArgbFormat(*setup, *screen);
  // A window whose visual differs from its parent's cannot take over the parent's colormap, so
  // windows with the ARGB visual need one made for it.
  if (argbFormat_) {
    argbColormap_ = xcb_generate_id(connection_);
    xcb_create_colormap(connection_, XCB_COLORMAP_ALLOC_NONE, argbColormap_, root_, argbFormat_->visual);
  }
  // Has to come after the atoms are stored, since each property read in readDesktop is named by
  // one of them.
  behaviour_ = JudgeBehaviour(readDesktop());
}

// Makes the cursor on the first call and keeps its id in crosshair_, so later calls return it
// without any request.
std::uint32_t Connection::crosshairCursor() {
  if (!active() || crosshair_ != 0) return crosshair_;
  constexpr std::uint16_t kCrosshair = 34;  // XC_crosshair in the cursor font; its mask follows it
  const xcb_font_t font = xcb_generate_id(connection_);
  xcb_open_font(connection_, font, 6, "cursor");
  crosshair_ = xcb_generate_id(connection_);
  // Glyph 34 is the shape and glyph 35 its mask. The shape is black and the rest of the mask
  // white, which keeps the cross visible on dark and light ground.
  xcb_create_glyph_cursor(connection_, crosshair_, font, font, kCrosshair, kCrosshair + 1, 0, 0, 0, 0xffff,
                          0xffff, 0xffff);
  // The cursor stays valid without the font it was made from.
  xcb_close_font(connection_, font);
  return crosshair_;
}

// Sends six requests together, then collects the replies; only the check of the manager's own
// window needs a further round trip, because its id comes from the first answers. Besides the
// returned facts it fills supported_, i3Socket_, rootMask_ and managerPresent_, which other
// methods rely on.
DesktopFacts Connection::readDesktop() {
  const auto ask = [this](xcb_window_t window, Atom name, xcb_atom_t type, std::uint32_t longs) {
    return xcb_get_property(connection_, 0, window, atom(name), type, 0, longs);
  };
  const auto answer = [this](xcb_get_property_cookie_t cookie) {
    return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(connection_, cookie, nullptr));
  };
  const auto checkCookie = ask(root_, Atom::NetSupportingWmCheck, XCB_ATOM_WINDOW, 1);
  const auto supportedCookie = ask(root_, Atom::NetSupported, XCB_ATOM_ATOM, kMaxSupported);
  const auto workAreaCookie = ask(root_, Atom::NetWorkArea, XCB_ATOM_CARDINAL, 4);
  const auto ownerCookie = xcb_get_selection_owner(connection_, atom(Atom::NetWmCmS0));
  const auto rootCookie = xcb_get_window_attributes(connection_, root_);
  // Property lengths are asked for in units of 4 bytes, so 256 allows a path of up to 1024 bytes.
  const auto i3SocketCookie = ask(root_, Atom::I3SocketPath, XCB_GET_PROPERTY_TYPE_ANY, 256);
  const auto check = answer(checkCookie);
  supported_ = Atoms(answer(supportedCookie).get());
  const auto workArea = answer(workAreaCookie);
  if (const auto i3Socket = answer(i3SocketCookie); i3Socket && i3Socket->format == 8) {
    const std::string path(static_cast<const char*>(xcb_get_property_value(i3Socket.get())),
                           static_cast<std::size_t>(xcb_get_property_value_length(i3Socket.get())));
    // Another client could have written anything there: only an absolute path is taken.
    if (path.starts_with('/') && path.find('\0') == std::string::npos) i3Socket_ = path;
  }
  const Reply<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(connection_, ownerCookie, nullptr));
  // The root's changes of _NET_SUPPORTED are followed, in whatever else this client (Qt) hears of it.
  const Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection_, rootCookie, nullptr));
  rootMask_ = attributes ? attributes->your_event_mask : 0;
  // Setting an event mask replaces this client's whole mask on the root window. The bits already
  // selected are therefore kept and the new one added; otherwise Qt, on the same connection, would
  // stop receiving its events.
  if ((rootMask_ & XCB_EVENT_MASK_PROPERTY_CHANGE) == 0) {
    rootMask_ |= XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &rootMask_);
  }

  DesktopFacts facts;
  // A running compositing manager owns this selection, so an owner means that windows are
  // composited.
  facts.composited = owner && owner->owner != XCB_NONE;
  // One work area is four 32-bit numbers, 16 bytes; anything shorter does not count as published.
  facts.publishesWorkArea =
      workArea && workArea->format == 32 && xcb_get_property_value_length(workArea.get()) >= 16;
  // Gives the window a property names, or 0 when the property is absent, of another type or too
  // short.
  const auto named = [](const xcb_get_property_reply_t* reply) -> xcb_window_t {
    if (reply == nullptr || reply->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(reply) < 4)
      return 0;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
  };
  const xcb_window_t wm = named(check.get());
  // With no window named there is no manager to check, and the manager's facts keep their
  // defaults.
  if (wm == 0) return facts;
  // A manager that went away leaves the property naming a window that is gone, or that no longer names
  // itself.
  facts.managerPresent = named(answer(ask(wm, Atom::NetSupportingWmCheck, XCB_ATOM_WINDOW, 1)).get()) == wm;
  // The list on the root window can outlast the manager that wrote it, so it counts only while the
  // manager is present. supports() searches supported_, which was filled further up.
  facts.keepsWindowsAbove = facts.managerPresent && supports(Atom::NetWmStateAbove);
  managerPresent_ = facts.managerPresent;
  return facts;
}

// Writes the properties themselves, which a manager reads when the window is mapped. For a window
// already mapped the state is changed by asking the manager, as requestAbove does. Replacing the
// list drops any state set before.
void Connection::writeWindowState(WindowId window, bool above) const {
  if (!active()) return;
  const std::uint32_t states[] = {atom(Atom::NetWmStateSkipTaskbar), atom(Atom::NetWmStateSkipPager),
                                  atom(Atom::NetWmStateSticky), atom(Atom::NetWmStateAbove)};
  // The above state stands last in the array, so writing 3 entries instead of 4 leaves it out.
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(Atom::NetWmState), XCB_ATOM_ATOM, 32,
                      above ? 4 : 3, states);
  constexpr std::uint32_t kEveryWorkspace = 0xFFFFFFFF;
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(Atom::NetWmDesktop), XCB_ATOM_CARDINAL,
                      32, 1, &kEveryWorkspace);
}

// Selects the events about the root's children and tells whether this call was what brought them
// in: true when the mask read at the start lacked them, false when Qt had them already. The answer
// is kept from the first call, because rootMask_ contains the bit from then on and could no longer
// tell.
bool Connection::listenToRoot() {
  if (!active()) return false;
  if (rootChildrenOurs_) return *rootChildrenOurs_;
  // Qt's mask as read at the start.
  rootChildrenOurs_ = (rootMask_ & XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY) == 0;
  rootMask_ |= XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &rootMask_);
  return *rootChildrenOurs_;
}

// Asks the manager to add the above state to a window it already manages. Whether it complied
// shows in whatTheManagerDid.
void Connection::requestAbove(WindowId window) const {
  if (!active()) return;
  constexpr std::uint32_t kAdd = 1;
  constexpr std::uint32_t kFromApplication = 1;
  auto event = ClientMessage(window, atom(Atom::NetWmState));
  event.data.data32[0] = kAdd;
  event.data.data32[1] = atom(Atom::NetWmStateAbove);
  event.data.data32[3] = kFromApplication;
  SendToRoot(connection_, root_, &event);
}

// Unmapping alone produces no event when the window is already unmapped, as a minimized one may
// be. The UnmapNotify sent to the root tells the manager in either case to let go of the window.
void Connection::withdraw(WindowId window) const {
  if (!active()) return;
  xcb_unmap_window(connection_, window);
  xcb_unmap_notify_event_t event{};
  event.response_type = XCB_UNMAP_NOTIFY;
  event.event = root_;
  event.window = window;
  SendToRoot(connection_, root_, &event);
}

// Reads back the window's state and its sizes with and without the frame. A window that cannot be
// measured gives no facts, whereas an unreadable state list only counts as not kept above.
std::optional<ManagedWindowFacts> Connection::whatTheManagerDid(WindowId window, bool askedAbove) const {
  if (!active()) return std::nullopt;
  const auto stateCookie =
      xcb_get_property(connection_, 0, window, atom(Atom::NetWmState), XCB_ATOM_ATOM, 0, kMaxSupported);
  const auto ownCookie = xcb_get_geometry(connection_, window);
  const std::vector<std::uint32_t> states =
      Atoms(Reply<xcb_get_property_reply_t>(xcb_get_property_reply(connection_, stateCookie, nullptr)).get());
  const Reply<xcb_get_geometry_reply_t> own(xcb_get_geometry_reply(connection_, ownCookie, nullptr));
  if (!own) return std::nullopt;
  ManagedWindowFacts facts{
      .askedAbove = askedAbove,
      .keptAbove = std::ranges::find(states, atom(Atom::NetWmStateAbove)) != states.end(),
      .width = own->width,
      .height = own->height,
      .outerWidth = own->width + 2 * own->border_width,
      .outerHeight = own->height + 2 * own->border_width};
  // Up to its top-level: the manager's frame, where it put the window in one.
  WindowId top = window;
  constexpr int kDeepest = 8;
  // Each step needs a round trip, as the next parent is known only from the reply; kDeepest bounds
  // them. For a window in a single frame, the first pass moves top to the frame and the second
  // finds the root as its parent and stops.
  for (int depth = 0; depth < kDeepest; ++depth) {
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, top), nullptr));
    if (!tree) return std::nullopt;
    if (tree->parent == root_ || tree->parent == XCB_NONE) break;
    top = tree->parent;
  }
  // A window directly under the root has no frame, and the sizes computed from its own border
  // stand.
  if (top != window) {
    const Reply<xcb_get_geometry_reply_t> frame(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, top), nullptr));
    if (!frame) return std::nullopt;
    facts.outerWidth = frame->width + 2 * frame->border_width;
    facts.outerHeight = frame->height + 2 * frame->border_width;
  }
  return facts;
}

void Connection::typeAsToolbar(WindowId window) const {
  if (!active()) return;
  // A toolbar is the one type such a manager gives a caption and a close box only. The dialog type
  // follows for any tool that reads further.
  const std::uint32_t types[] = {atom(Atom::NetWmWindowTypeToolbar), atom(Atom::NetWmWindowTypeDialog)};
  // The types are listed in order of preference, so the toolbar has to come first.
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(Atom::NetWmWindowType), XCB_ATOM_ATOM,
                      32, 2, types);
}

// Asks the manager how wide a frame it would put around the window, then polls the window for the
// answer. It blocks the caller for up to 20 waits of 5 ms, about 100 ms plus the round trips, and
// returns nothing if no extents appear.
std::optional<FrameAnswer> Connection::askFrame(WindowId window) const {
  // With no manager there is no one to answer.
  if (!active() || !managerPresent_) return std::nullopt;
  const auto read = [&](Atom name, xcb_atom_t type) {
    const auto cookie = xcb_get_property(connection_, 0, window, atom(name), type, 0, kMaxSupported);
    return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(connection_, cookie, nullptr));
  };
  const auto event = ClientMessage(window, atom(Atom::NetRequestFrameExtents));
  SendToRoot(connection_, root_, &event);
  xcb_flush(connection_);
  // A manager that answers does so at once, though not before it has read the request; some answer it
  // without listing it in _NET_SUPPORTED (i3).
  constexpr int kPolls = 20;
  Reply<xcb_get_property_reply_t> extents;
  for (int i = 0; i < kPolls; ++i) {
    extents = read(Atom::NetFrameExtents, XCB_ATOM_CARDINAL);
    if (extents && extents->format == 32 && xcb_get_property_value_length(extents.get()) >= 16) break;
    // Drops an unusable reply, so that after the last poll an empty extents means no answer.
    extents.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!extents) return std::nullopt;
  const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()));
  // The property lists left, right, top, bottom, while the margins are filled as left, top, right,
  // bottom: 4, 6, 28, 8 becomes 4, 28, 6, 8.
  const Margins frame{static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                      static_cast<int>(v[3])};
  // Written before the extents, by a manager that writes them for a window it has not mapped yet.
  const std::vector<std::uint32_t> actions = Atoms(read(Atom::NetWmAllowedActions, XCB_ATOM_ATOM).get());
  return FrameAnswer{frame, std::ranges::find(actions, atom(Atom::NetWmActionMinimize)) != actions.end()};
}

// Searches the kept list and reads it anew only after rootPropertyChanged has marked it as out of
// date, so several changes in a row cost one round trip. If that reading fails, the list is empty
// and nothing counts as supported.
bool Connection::supports(Atom a) const {
  if (!active()) return false;
  if (supportedChanged_) {
    supportedChanged_ = false;
    const auto cookie =
        xcb_get_property(connection_, 0, root_, atom(Atom::NetSupported), XCB_ATOM_ATOM, 0, kMaxSupported);
    supported_ =
        Atoms(Reply<xcb_get_property_reply_t>(xcb_get_property_reply(connection_, cookie, nullptr)).get());
  }
  return std::ranges::find(supported_, atom(a)) != supported_.end();
}

// Only sets a mark, so handling the event does not wait for the server; the next supports() does
// the reading.
void Connection::rootPropertyChanged(std::uint32_t property) {
  if (property == atom(Atom::NetSupported)) supportedChanged_ = true;
}

// Asks the server for the button's present state, which may be ahead of the events handled so far.
// Empty means unknown, not released.
std::optional<bool> Connection::leftButtonDown() const {
  if (!active()) return std::nullopt;
  const Reply<xcb_query_pointer_reply_t> reply(
      xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
  if (!reply) return std::nullopt;
  // The mask also carries the modifier keys and other buttons, so only the one bit is tested:
  // 0x0110, button 1 with another modifier, gives true.
  return (reply->mask & XCB_BUTTON_MASK_1) != 0;
}

// True means that the request was sent, not that the manager has begun the move. False means that
// nothing was sent and the press's grab is untouched.
bool Connection::startWindowManagerMove(WindowId window, Point pointer) const {
  if (!active() || !supports(Atom::NetWmMoveResize)) return false;
  const auto event = MoveResize(window, atom(Atom::NetWmMoveResize), kMoveResizeMove, pointer);
  // The press's implicit grab is ours: the window manager can take the pointer only once it is let go.
  xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
  SendToRoot(connection_, root_, &event);
  xcb_flush(connection_);
  return true;
}

// The position is left at 0, 0, as ending a move needs none.
void Connection::cancelWindowManagerMove(WindowId window) const {
  if (!active()) return;
  const auto event = MoveResize(window, atom(Atom::NetWmMoveResize), kMoveResizeCancel);
  SendToRoot(connection_, root_, &event);
  xcb_flush(connection_);
}

std::optional<bool> Connection::pointerGrabbedElsewhere() const {
  if (!active()) return std::nullopt;
  // Taking the grab for a moment is the one way X tells whether someone else holds it.
  const auto cookie = xcb_grab_pointer(connection_, 0, root_, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                       XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
  const Reply<xcb_grab_pointer_reply_t> reply(xcb_grab_pointer_reply(connection_, cookie, nullptr));
  if (!reply) return std::nullopt;
  // The grab was only a test and has to go at once; without the flush the release could stay
  // queued while other programs get no pointer events. X also grants the grab to a client that
  // already holds it, so a call during this client's own grab gives false and ends that grab.
  if (reply->status == XCB_GRAB_STATUS_SUCCESS) {
    xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    return false;
  }
  // Only a grab held by another client counts; a refusal for another reason gives false.
  return reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
}

// Directs presses and releases anywhere on the screen to the window until ungrabPointer. Waiting
// for the reply also sends the request, so no flush is needed. It fails when another client holds
// the pointer or the window is not viewable.
bool Connection::grabPointer(WindowId window) const {
  if (!active()) return false;
  const auto cookie =
      xcb_grab_pointer(connection_, 0, window, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
  const Reply<xcb_grab_pointer_reply_t> reply(xcb_grab_pointer_reply(connection_, cookie, nullptr));
  return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

void Connection::ungrabPointer() const {
  if (!active()) return;
  xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
  // No reply is awaited here, so the flush is what makes the release take effect now.
  xcb_flush(connection_);
}

// Translates the window's own corner, because its geometry would be relative to its parent, which
// may be the manager's frame. With a frame at 100, 50 and the window 4, 28 inside it, the result
// is 104, 78.
std::optional<Point> Connection::rootPosition(WindowId window) const {
  if (!active()) return std::nullopt;
  const auto cookie = xcb_translate_coordinates(connection_, window, root_, 0, 0);
  const Reply<xcb_translate_coordinates_reply_t> reply(
      xcb_translate_coordinates_reply(connection_, cookie, nullptr));
  if (!reply) return std::nullopt;
  return Point{reply->dst_x, reply->dst_y};
}

// Sends what methods such as writeWindowState, requestAbove and withdraw have only queued.
void Connection::flush() const {
  if (active()) xcb_flush(connection_);
}

}  // namespace zumbelo::platform::x11

/*
 * Talks to the X server and the window manager over Qt's own xcb connection. The constructor finds
 * the root window, interns the atoms and judges the window manager; later calls draw on those.
 * Property writes and client messages are queued, while questions block until a reply comes.
 * Without a connection, the methods that check active() do nothing and give false, nullopt or an
 * empty value. Some senders flush by themselves; after writeWindowState, requestAbove,
 * dropMinimiseAndMaximise and setBackgroundImage the requests may wait until the next flush.
 */
#include "platform/qt/x11_session.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/qt/session_free_area.h"

namespace zumbelo::platform::qt {

namespace {
// xcb allocates replies with malloc and leaves them to the caller, so they are released with free,
// not delete.
struct FreeReply {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

bool LittleEndian() {
  const std::uint16_t probe = 1;
  return *reinterpret_cast<const std::uint8_t*>(&probe) == 1;
}

// The root visual's depth when its pixels are 0x00RRGGBB in 32 bits in this machine's byte order, the
// layout of QImage::Format_RGB32; else 0.
std::uint8_t Rgb32Depth(xcb_connection_t* connection) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  // setBackgroundImage sends pixel bytes as they lie in memory, so a server of the other byte
  // order rules the layout out.
  if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != LittleEndian()) return 0;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  bool thirtyTwoBits = false;
  // Depth and storage size differ: a depth of 24 may take 24 or 32 bits per pixel, and only 32
  // matches QImage's rows.
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f))
    if (f.data->depth == screen->root_depth) thirtyTwoBits = f.data->bits_per_pixel == 32;
  if (!thirtyTwoBits) return 0;
  for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem > 0; xcb_depth_next(&d)) {
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
      if (v.data->visual_id != screen->root_visual) continue;
      const bool rgb =
          v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
      return rgb && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR ? screen->root_depth : 0;
    }
  }
  return 0;
}

// Every atom the session uses, interned together as it starts.
constexpr const char* kAtomNames[] = {"_NET_WM_STATE",
                                      "_NET_WM_STATE_SKIP_TASKBAR",
                                      "_NET_WM_STATE_SKIP_PAGER",
                                      "_NET_WM_STATE_ABOVE",
                                      "_NET_SUPPORTING_WM_CHECK",
                                      "_NET_WM_NAME",
                                      "UTF8_STRING",
                                      "_NET_WM_WINDOW_TYPE",
                                      "_NET_WM_WINDOW_TYPE_TOOLBAR",
                                      "_NET_WM_WINDOW_TYPE_DIALOG",
                                      "_NET_FRAME_EXTENTS",
                                      "_NET_REQUEST_FRAME_EXTENTS",
                                      "_NET_WM_MOVERESIZE",
                                      "_NET_SUPPORTED"};
}  // namespace

// Without an application object, or on a platform other than X11, the constructor returns early
// and leaves the members at their defaults.
X11Session::X11Session() {
  const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) return;
  connection_ = x11->connection();
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  internAtoms(kAtomNames);
  netWmState_ = atom("_NET_WM_STATE");
  skipTaskbar_ = atom("_NET_WM_STATE_SKIP_TASKBAR");
  skipPager_ = atom("_NET_WM_STATE_SKIP_PAGER");
  above_ = atom("_NET_WM_STATE_ABOVE");
  rgb32Depth_ = Rgb32Depth(connection_);
  // The judgement comes before the socket is asked, as asking may hold up the start; if it is not
  // asked, the areas stay empty and sessionFreeArea has none to choose from.
  behaviour_ = JudgeBehaviour(ReadManagerFacts(connection_, root_));
  if (behaviour_.freeAreaFromSession)
    sessionFreeAreas_ = AskSessionFreeAreas(qEnvironmentVariable("SWAYSOCK").toStdString());
}

std::optional<QRect> X11Session::sessionFreeArea(const QRect& screen) const {
  return FreeAreaOf(screen, sessionFreeAreas_);
}

// All requests go out before the first reply is awaited, so the fourteen names of the start cost
// about one round trip rather than fourteen.
void X11Session::internAtoms(std::span<const char* const> names) const {
  std::vector<xcb_intern_atom_cookie_t> cookies;
  cookies.reserve(names.size());
  for (const char* name : names)
    cookies.push_back(xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
  for (std::size_t i = 0; i < names.size(); ++i) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
    // A failed request is asked again when the atom is next wanted.
    if (reply) atoms_.emplace(names[i], reply->atom);
  }
}

// Asks the server only for a name not yet known. XCB_ATOM_NONE means the request failed, and
// nothing is cached then.
std::uint32_t X11Session::atom(const char* name) const {
  if (const auto known = atoms_.find(std::string_view(name)); known != atoms_.end()) return known->second;
  internAtoms(std::span<const char* const>(&name, 1));
  const auto interned = atoms_.find(std::string_view(name));
  return interned != atoms_.end() ? interned->second : static_cast<std::uint32_t>(XCB_ATOM_NONE);
}

// Replaces the whole property, so a state not listed here is lost. By the EWMH convention a client
// writes it directly only before mapping; for a mapped window, requestAbove asks the window
// manager.
void X11Session::writeWindowState(WId window, bool above) const {
  if (!active()) return;
  std::vector<xcb_atom_t> states{skipTaskbar_, skipPager_};
  if (above) states.push_back(above_);
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), netWmState_,
                      XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(states.size()), states.data());
}

// The message names the window but goes to the root with the substructure masks, which is where a
// window manager listens. data32[2] stays 0: no second state is changed.
void X11Session::requestAbove(WId window) const {
  if (!active()) return;
  constexpr std::uint32_t kAdd = 1;
  constexpr std::uint32_t kFromApplication = 1;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window);
  event.type = netWmState_;
  event.data.data32[0] = kAdd;
  event.data.data32[1] = above_;
  event.data.data32[3] = kFromApplication;
  xcb_send_event(connection_, 0, root_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
}

std::string X11Session::windowManagerName() const {
  if (!active()) return {};
  const auto property = [this](xcb_window_t window, const char* name, xcb_atom_t type) {
    const auto cookie = xcb_get_property(connection_, 0, window, atom(name), type, 0, 64);
    return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(connection_, cookie, nullptr));
  };
  // Two steps: the root names the manager's own check window, and that window carries the name.
  const auto check = property(root_, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
  if (!check || check->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(check.get()) < 4) return {};
  const auto wm = *static_cast<const xcb_window_t*>(xcb_get_property_value(check.get()));
  const auto name = property(wm, "_NET_WM_NAME", atom("UTF8_STRING"));
  if (!name) return {};
  // The value has no terminating zero, so its length is passed. A property of another type comes
  // with no value and gives an empty name.
  return std::string(static_cast<const char*>(xcb_get_property_value(name.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(name.get())));
}

bool X11Session::windowManagerIsOpenbox() const {
  return windowManagerName() == "Openbox";
}

void X11Session::dropMinimiseAndMaximise(WId window) const {
  if (!active() || !windowManagerIsOpenbox()) return;
  // Openbox takes the first type it knows; a toolbar is its one type with a caption and a close box
  // only. The dialog type follows for any tool that reads further.
  const std::uint32_t types[] = {atom("_NET_WM_WINDOW_TYPE_TOOLBAR"), atom("_NET_WM_WINDOW_TYPE_DIALOG")};
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                      atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 2, types);
}

// Unmapping alone says nothing when the window is already unmapped, since X then reports no event.
// The synthetic UnmapNotify to the root, as ICCCM prescribes, tells the window manager in either
// case.
void X11Session::withdraw(WId window) const {
  if (!active()) return;
  const auto id = static_cast<xcb_window_t>(window);
  xcb_unmap_window(connection_, id);
  xcb_unmap_notify_event_t event{};
  event.response_type = XCB_UNMAP_NOTIFY;
  event.event = root_;
  event.window = id;
  xcb_send_event(connection_, 0, root_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection_);
}

// Asks the window manager to set the property, then polls for it up to 20 times, 5 ms apart, so
// the calling thread may block for about 100 ms plus the round trips.
std::optional<QMargins> X11Session::frameExtents(WId window) const {
  if (!active()) return std::nullopt;
  const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
  const auto read = [&]() -> std::optional<QMargins> {
    const auto cookie =
        xcb_get_property(connection_, 0, static_cast<xcb_window_t>(window), extents, XCB_ATOM_CARDINAL, 0, 4);
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 16) return std::nullopt;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The property lists left, right, top, bottom; QMargins takes left, top, right, bottom. Values
    // 1, 2, 24, 4 become QMargins(1, 24, 2, 4).
    return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                    static_cast<int>(v[3]));
  };
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window);
  event.type = atom("_NET_REQUEST_FRAME_EXTENTS");
  xcb_send_event(connection_, 0, root_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection_);
  // A window manager that supports the request answers at once; one that does not never will.
  constexpr int kPolls = 20;
  for (int i = 0; i < kPolls; ++i) {
    if (const auto margins = read()) return margins;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::nullopt;
}

// Asks the server for the state now, not what Qt's event queue has reached. nullopt means unknown,
// not released.
std::optional<bool> X11Session::leftButtonDown() const {
  if (!active()) return std::nullopt;
  const Reply<xcb_query_pointer_reply_t> reply(
      xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
  if (!reply) return std::nullopt;
  return (reply->mask & XCB_BUTTON_MASK_1) != 0;
}

// True means the request was sent, not that the move has begun. The support check comes first, so
// that on false the pointer grab has not been let go.
bool X11Session::startWindowManagerMove(WId window, QPoint pointer) const {
  if (!active()) return false;
  const xcb_atom_t moveResize = atom("_NET_WM_MOVERESIZE");
  const auto supportedCookie =
      xcb_get_property(connection_, 0, root_, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096);
  const Reply<xcb_get_property_reply_t> supported(
      xcb_get_property_reply(connection_, supportedCookie, nullptr));
  if (!supported || supported->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
  const int count = xcb_get_property_value_length(supported.get()) / 4;
  if (std::find(atoms, atoms + count, moveResize) == atoms + count) return false;

  constexpr std::uint32_t kMove = 8;  // _NET_WM_MOVERESIZE_MOVE
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window);
  event.type = moveResize;
  // The EWMH message takes root coordinates, so pointer must be in X's pixels, not Qt's logical
  // ones.
  event.data.data32[0] = static_cast<std::uint32_t>(pointer.x());
  event.data.data32[1] = static_cast<std::uint32_t>(pointer.y());
  event.data.data32[2] = kMove;
  event.data.data32[3] = XCB_BUTTON_INDEX_1;
  event.data.data32[4] = 1;  // asked for by an application
  // The press's implicit grab is ours: the window manager can take the pointer only once it is let go.
  xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
  xcb_send_event(connection_, 0, root_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection_);
  return true;
}

// A grab held by this same connection does not count as elsewhere: the probe replaces it and the
// ungrab then drops it, so call this only when no grab of our own must last.
std::optional<bool> X11Session::pointerGrabbedElsewhere() const {
  if (!active()) return std::nullopt;
  // Taking the grab for a moment is the one way X tells whether someone else holds it.
  const auto cookie = xcb_grab_pointer(connection_, 0, root_, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                       XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
  const Reply<xcb_grab_pointer_reply_t> reply(xcb_grab_pointer_reply(connection_, cookie, nullptr));
  if (!reply) return std::nullopt;
  if (reply->status == XCB_GRAB_STATUS_SUCCESS) {
    xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    return false;
  }
  return reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
}

// Translates the window's own (0, 0), so a frame around it is not included. The result can be
// negative, left of or above the root's corner.
std::optional<QPoint> X11Session::rootPosition(WId window) const {
  if (!active()) return std::nullopt;
  const auto cookie = xcb_translate_coordinates(connection_, static_cast<xcb_window_t>(window), root_, 0, 0);
  const Reply<xcb_translate_coordinates_reply_t> reply(
      xcb_translate_coordinates_reply(connection_, cookie, nullptr));
  if (!reply) return std::nullopt;
  return QPoint(reply->dst_x, reply->dst_y);
}

// Gives the window a background kept by the X server, which paints it by itself on exposure. True
// means the requests were queued; a server error does not show here.
bool X11Session::setBackgroundImage(WId window, const QImage& image) const {
  // Beyond this a single request might not fit; such windows keep Qt's own first paint.
  constexpr qsizetype kMaxBytes = 256 * 1024;
  // A window with an alpha channel (a 32-bit visual) takes a pixmap of its own depth, premultiplied.
  const bool alpha = image.format() == QImage::Format_ARGB32_Premultiplied;
  // The pixmap's depth must equal the window's or the server refuses it, so the caller picks the
  // image format to fit the window.
  const std::uint8_t depth = alpha ? 32 : rgb32Depth_;
  // An image of 256 x 256 pixels is exactly 256 KiB and still passes; one row more is refused.
  // Rows must be unpadded, as they are sent in one piece.
  if (!active() || depth == 0 || (!alpha && image.format() != QImage::Format_RGB32) || image.isNull() ||
      image.sizeInBytes() > kMaxBytes || image.bytesPerLine() != image.width() * 4) {
    return false;
  }
  const auto w = static_cast<xcb_window_t>(window);
  const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
  xcb_create_pixmap(connection_, depth, pixmap, w, static_cast<std::uint16_t>(image.width()),
                    static_cast<std::uint16_t>(image.height()));
  const xcb_gcontext_t gc = xcb_generate_id(connection_);
  xcb_create_gc(connection_, gc, pixmap, 0, nullptr);
  xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<std::uint16_t>(image.width()),
                static_cast<std::uint16_t>(image.height()), 0, 0, 0, depth,
                static_cast<std::uint32_t>(image.sizeInBytes()), image.constBits());
  xcb_free_gc(connection_, gc);
  xcb_change_window_attributes(connection_, w, XCB_CW_BACK_PIXMAP, &pixmap);
  xcb_free_pixmap(connection_, pixmap);  // the window keeps it as long as it needs it
  return true;
}

// Sends what is queued without waiting for the server to carry it out.
void X11Session::flush() const {
  if (active()) xcb_flush(connection_);
}

}  // namespace zumbelo::platform::qt

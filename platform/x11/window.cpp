/*
 * Turns a window's wanted state into xcb requests and keeps two records of its place: geometry_,
 * what the caller last asked for, and sent_, what the server was last told. The constructor
 * creates the window unmapped and writes the properties a window manager reads. Later changes
 * gather through setGeometry until sendGeometry or map sends the difference. mapped_ holds the
 * program's wish and mapSent_ whether a map request went out; they differ while an unmanaged
 * window waits off the screen. Without a connection the methods still keep these records but send
 * nothing.
 */
#include "platform/x11/window.h"

#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/common/icon_image.h"

namespace zumbelo::platform::x11 {

namespace {

// Format 8 makes the length a count of bytes. No terminator is added, so a property that needs one
// must carry it in the text.
void SetString(xcb_connection_t* c, WindowId w, std::uint32_t property, std::uint32_t type,
               std::string_view text) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 8, static_cast<std::uint32_t>(text.size()),
                      text.data());
}

// With format 32 the length counts whole values, not bytes.
void SetCardinals(xcb_connection_t* c, WindowId w, std::uint32_t property, std::uint32_t type,
                  std::span<const std::uint32_t> values) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 32,
                      static_cast<std::uint32_t>(values.size()), values.data());
}

xcb_rectangle_t XRect(const Rect& r) {
  return {static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y), static_cast<std::uint16_t>(r.width),
          static_cast<std::uint16_t>(r.height)};
}

}  // namespace

// Each size adds two words for width and height, then its pixels row by row: a size of 16 would
// add 2 + 16 * 16 = 258 words.
std::vector<std::uint32_t> IconProperty(const Picture& icon) {
  std::vector<std::uint32_t> value;
  for (const int size : kIconSizes) {
    const Picture scaled = ScaledIcon(icon, size);
    value.push_back(static_cast<std::uint32_t>(size));
    value.push_back(static_cast<std::uint32_t>(size));
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const Rgb p = scaled.at(x, y);
        // A clear pixel becomes fully transparent zero and any other gets alpha 255, so the grey
        // {192, 192, 192} is written as 0xffc0c0c0.
        value.push_back(scaled.isClear(x, y)
                            ? 0u
                            : 0xff000000u | std::uint32_t{p.r} << 16 | std::uint32_t{p.g} << 8 | p.b);
      }
    }
  }
  return value;
}

Window::Window(Connection& connection, const WindowOptions& options, Rect geometry)
    : connection_(connection), overrideRedirect_(options.overrideRedirect), geometry_(geometry) {
  xcb_connection_t* c = connection_.raw();
  // Leaves id_ at 0 and format_ empty; the methods that send requests test the connection again.
  if (c == nullptr) return;
  const auto& argb = connection_.argbFormat();
  // Records what was obtained, not what was asked: without an ARGB format the window takes the
  // root's format instead.
  transparentOutside_ = options.transparentOutside && argb.has_value();
  const auto& format = transparentOutside_ ? argb : connection_.rootFormat();
  format_ = format;
  depth_ = format ? format->depth : XCB_COPY_FROM_PARENT;

  id_ = xcb_generate_id(c);
  // The server reads the values in ascending order of the mask bits, so colormap and then cursor
  // must be appended after the event mask. The border pixel is set although the border is 0 wide:
  // a window whose depth differs from its parent's cannot inherit the border, and its creation
  // would fail with BadMatch.
  std::uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK;
  std::vector<std::uint32_t> values{0, 0, overrideRedirect_ ? 1u : 0u};
  if (options.takesInput) eventMask_ |= XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE;
  // A managed window hears when the window manager takes it off the screen (minimised), and what it
  // does with it otherwise: its frame, its border, its states.
  if (!overrideRedirect_) eventMask_ |= XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
  values.push_back(eventMask_);
  if (transparentOutside_) {
    mask |= XCB_CW_COLORMAP;
    values.push_back(connection_.argbColormap());
  }
  if (options.crosshairCursor) {
    mask |= XCB_CW_CURSOR;
    values.push_back(connection_.crosshairCursor());
  }
  // X refuses a width or height of 0, hence at least 1 for each.
  xcb_create_window(c, transparentOutside_ ? depth_ : XCB_COPY_FROM_PARENT, id_, connection_.root(),
                    static_cast<std::int16_t>(geometry.x), static_cast<std::int16_t>(geometry.y),
                    static_cast<std::uint16_t>(std::max(1, geometry.width)),
                    static_cast<std::uint16_t>(std::max(1, geometry.height)), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, transparentOutside_ ? argb->visual : XCB_COPY_FROM_PARENT,
                    mask, values.data());

  // WM_CLASS is two strings, each ended by a zero byte; the default names give "zumbelo", 0,
  // "Zumbelo", 0, which is 16 bytes.
  const std::string wmClass = options.instance + '\0' + options.className + '\0';
  SetString(c, id_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, wmClass);
  SetString(c, id_, connection_.atom(Atom::WmWindowRole), XCB_ATOM_STRING, options.role);
  SetString(c, id_, XCB_ATOM_WM_NAME, connection_.atom(Atom::Utf8String), options.title);
  SetString(c, id_, connection_.atom(Atom::NetWmName), connection_.atom(Atom::Utf8String), options.title);
  if (!options.icon.empty())
    SetCardinals(c, id_, connection_.atom(Atom::NetWmIcon), XCB_ATOM_CARDINAL, options.icon);
  const std::uint32_t pid[] = {static_cast<std::uint32_t>(getpid())};
  SetCardinals(c, id_, connection_.atom(Atom::NetWmPid), XCB_ATOM_CARDINAL, pid);
  const std::uint32_t protocols[] = {connection_.atom(Atom::WmDeleteWindow)};
  SetCardinals(c, id_, connection_.atom(Atom::WmProtocols), XCB_ATOM_ATOM, protocols);
  {  // what a window manager reads, also for a window that may be handed to one later
    constexpr std::uint32_t kDecorationsFlag = 2;
    // The first word says which fields count: 2 selects only the third, the decorations, whose 0
    // turns them off.
    const std::uint32_t motif[] = {kDecorationsFlag, 0, 0, 0, 0};  // no decorations at all
    SetCardinals(c, id_, connection_.atom(Atom::MotifWmHints), connection_.atom(Atom::MotifWmHints), motif);
    const std::uint32_t type[] = {connection_.atom(Atom::NetWmWindowTypeUtility)};
    SetCardinals(c, id_, connection_.atom(Atom::NetWmWindowType), XCB_ATOM_ATOM, type);
    const std::uint32_t userTime[] = {0};  // shown without taking the focus
    SetCardinals(c, id_, connection_.atom(Atom::NetWmUserTime), XCB_ATOM_CARDINAL, userTime);
    // It takes no keyboard: a press on it leaves the focus where it was (on a modal dialog).
    constexpr std::uint32_t kInputHint = 1;
    const std::uint32_t hints[9] = {kInputHint, 0};
    SetCardinals(c, id_, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, hints);
  }
  // Setting the input region to no rectangles makes it empty, while the bounding shape, and so
  // what is seen, stays as it was.
  if (!options.takesInput) {
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, id_, 0, 0, 0,
                         nullptr);
  }
  // The creation request already carried this geometry, so both records start equal and nothing
  // waits. writeSizeHints reads geometry_ and must come after it.
  geometry_ = {geometry.x, geometry.y, std::max(1, geometry.width), std::max(1, geometry.height)};
  sent_ = geometry_;
  writeSizeHints();
}

// The flush sends the destroy request now instead of leaving it buffered until some later request.
// The connection is held by reference and must outlive the window.
Window::~Window() {
  if (xcb_connection_t* c = connection_.raw()) {
    xcb_destroy_window(c, id_);
    xcb_flush(c);
  }
}

// Reports only the step from nothing waiting to something waiting: a second change before sending
// returns false. Going back to the sent geometry cancels the wait, and the next real change
// returns true again.
bool Window::setGeometry(const Rect& geometry) {
  const bool waitingBefore = geometryWaiting();
  geometry_ = {geometry.x, geometry.y, std::max(1, geometry.width), std::max(1, geometry.height)};
  return geometryWaiting() && !waitingBefore;
}

void Window::sendGeometry() {
  if (!geometryWaiting()) return;
  std::uint16_t mask = 0;
  std::uint32_t values[4];
  int n = 0;
  // Values are packed without gaps in the order of their mask bits, so the calls below must stay
  // x, y, width, height. From {10, 20, 100, 50} to {10, 30, 100, 50} only the Y bit is set and
  // values[0] is 30.
  const auto change = [&](int now, int before, std::uint16_t bit) {
    if (now == before) return;
    mask |= bit;
    values[n++] = static_cast<std::uint32_t>(now);
  };
  change(geometry_.x, sent_.x, XCB_CONFIG_WINDOW_X);
  change(geometry_.y, sent_.y, XCB_CONFIG_WINDOW_Y);
  change(geometry_.width, sent_.width, XCB_CONFIG_WINDOW_WIDTH);
  change(geometry_.height, sent_.height, XCB_CONFIG_WINDOW_HEIGHT);
  const bool resized = (mask & (XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT)) != 0;
  sent_ = geometry_;
  xcb_connection_t* c = connection_.raw();
  if (c == nullptr) return;
  // The hints pin the smallest and largest size to one value, so they must change before the
  // resize is requested; otherwise a window manager could hold the window to its old size.
  if (resized) writeSizeHints();
  xcb_configure_window(c, id_, mask, values);
  // The move may have brought a waiting unmanaged window onto the screen.
  mapOnceOnScreen();
}

// Does not test the connection itself; both callers have done so.
void Window::writeSizeHints() const {
  if (overrideRedirect_) return;
  // Where it asks to be and a size of its own that cannot change: the window manager keeps both.
  constexpr std::uint32_t kUsPosition = 1, kUsSize = 2, kPPosition = 4, kPSize = 8, kPMinSize = 16,
                          kPMaxSize = 32;
  std::uint32_t hints[18] = {kUsPosition | kUsSize | kPPosition | kPSize | kPMinSize | kPMaxSize};
  hints[1] = static_cast<std::uint32_t>(geometry_.x);
  hints[2] = static_cast<std::uint32_t>(geometry_.y);
  // Words 3 and 4 hold the size, 5 and 6 the minimum, 7 and 8 the maximum; equal limits make the
  // size fixed.
  hints[3] = hints[5] = hints[7] = static_cast<std::uint32_t>(geometry_.width);
  hints[4] = hints[6] = hints[8] = static_cast<std::uint32_t>(geometry_.height);
  SetCardinals(connection_.raw(), id_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, hints);
}

void Window::map(bool above) {
  // Must be set before sendGeometry, which may map an unmanaged window through mapOnceOnScreen and
  // tests this flag. When no geometry waits, sendGeometry returns early, so the explicit call
  // below is still needed.
  mapped_ = true;
  sendGeometry();  // it shows where it was last put
  xcb_connection_t* c = connection_.raw();
  if (c == nullptr) return;
  if (overrideRedirect_) {
    if (mapSent_) {
      raise();
    } else {
      mapOnceOnScreen();
    }
    return;
  }
  // Written before the map request, since a window manager reads the initial states when the
  // window asks to be mapped.
  connection_.writeWindowState(id_, above);
  xcb_map_window(c, id_);
  mapSent_ = true;
}

void Window::mapOnceOnScreen() {
  xcb_connection_t* c = connection_.raw();
  if (c == nullptr || !mapped_ || mapSent_ || !overrideRedirect_) return;
  const Rect& screen = connection_.rootArea();
  // Judged by sent_, where the server has the window. With a screen from 0 and a width of 100, x =
  // -100 ends at 0 and is still off; x = -99 shows one column and counts as on.
  const bool offScreen = sent_.x >= screen.x + screen.width || sent_.y >= screen.y + screen.height ||
                         sent_.x + sent_.width <= screen.x || sent_.y + sent_.height <= screen.y;
  if (offScreen) return;
  // Raised before it is mapped, so it first appears on top of its siblings.
  raise();
  xcb_map_window(c, id_);
  mapSent_ = true;
}

void Window::unmap() {
  if (!mapped_) return;
  mapped_ = false;
  // Clearing the flag lets the next map send a new request. An unmanaged window that was still
  // waiting off the screen has nothing to unmap.
  const bool wasSent = std::exchange(mapSent_, false);
  if (xcb_connection_t* c = connection_.raw()) {
    if (!overrideRedirect_) {
      connection_.withdraw(id_);
    } else if (wasSent) {
      xcb_unmap_window(c, id_);
    }
  }
}

void Window::mapAgain() const {
  xcb_connection_t* c = connection_.raw();
  if (c != nullptr && mapped_ && !overrideRedirect_) xcb_map_window(c, id_);
}

void Window::raise() const {
  xcb_connection_t* c = connection_.raw();
  if (c == nullptr) return;
  const std::uint32_t above[] = {XCB_STACK_MODE_ABOVE};
  xcb_configure_window(c, id_, XCB_CONFIG_WINDOW_STACK_MODE, above);
}

void Window::setOutline(std::span<const Rect> rects) const {
  xcb_connection_t* c = connection_.raw();
  if (c == nullptr) return;
  // Empty and negative rectangles are dropped because XRect narrows to unsigned 16 bits, where a
  // width of -1 would become 65535.
  std::vector<xcb_rectangle_t> xrects;
  xrects.reserve(rects.size());
  for (const Rect& r : rects)
    if (r.width > 0 && r.height > 0) xrects.push_back(XRect(r));
  xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, id_, 0, 0,
                       static_cast<std::uint32_t>(xrects.size()), xrects.data());
}

// A shape mask of none removes the shape and shows the full rectangle again, unlike setOutline
// with no rectangles.
void Window::clearOutline() const {
  if (xcb_connection_t* c = connection_.raw())
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id_, 0, 0, XCB_NONE);
}

void Window::setPicture(const std::uint32_t* pixels, int width, int height, int stride) const {
  xcb_connection_t* c = connection_.raw();
  if (c == nullptr || !format_ || width <= 0 || height <= 0) return;
  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  xcb_create_pixmap(c, depth_, pixmap, id_, static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(height));
  const xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, pixmap, 0, nullptr);
  // In bands that each fit one request, in the visual's own layout.
  const std::size_t rowBytes = format_->rowBytes(width);
  // The server states its limit in units of 4 bytes; 64 bytes are kept back for the request's
  // header. A limit of 65535 units leaves 262076 bytes, so rows of 1200 bytes go 218 to a band. At
  // least one row is taken so that the loop advances.
  const std::size_t maxBytes = static_cast<std::size_t>(xcb_get_maximum_request_length(c)) * 4 - 64;
  const int bandRows = static_cast<int>(std::max<std::size_t>(1, maxBytes / rowBytes));
  std::vector<std::uint8_t> band;
  for (int top = 0; top < height; top += bandRows) {
    const int rows = std::min(bandRows, height - top);
    band.clear();
    for (int y = 0; y < rows; ++y) {
      // The stride counts pixels, not bytes, and may exceed the width; the product is formed in
      // ptrdiff_t so that a large picture does not overflow int.
      const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(top + y) * stride;
      format_->encodeRow(std::span(row, static_cast<std::size_t>(width)), band);
    }
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<std::uint16_t>(width),
                  static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0, depth_,
                  static_cast<std::uint32_t>(band.size()), band.data());
  }
  xcb_free_gc(c, gc);
  xcb_change_window_attributes(c, id_, XCB_CW_BACK_PIXMAP, &pixmap);
  xcb_free_pixmap(c, pixmap);  // the window keeps it as long as it needs it
  // Changing the background does not repaint what is already shown. Zero width and height clear
  // the whole window to the new pixmap, and the 0 before id_ asks for no expose events.
  if (mapSent_) xcb_clear_area(c, 0, id_, 0, 0, 0, 0);
}

}  // namespace zumbelo::platform::x11

// The backend contract on Qt and X: the backend runs on an X server of the test's own (x_server.h), and
// the driver is another client of it. A press is the server's own, made with XTest at the pointer; a
// close request is the WM_DELETE_WINDOW message a window manager sends; what the desktop shows is asked
// of the server.
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "contract/backend_contract.h"
#include "platform/qt/qt_platform.h"
#include "platform/x11/reply.h"

namespace zumbelo::test {
namespace {

using platform::x11::Reply;

template <typename T>
Reply<T> Take(T* reply) {
  return Reply<T>(reply);
}

class XClient {
 public:
  XClient() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_) == 0)
      root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  }
  ~XClient() { xcb_disconnect(connection_); }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  xcb_connection_t* get() const { return connection_; }
  xcb_window_t root() const { return root_; }

  xcb_atom_t atom(const char* name) const {
    const auto reply = Take(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }
  // Waits until the server has handled every request sent so far.
  void sync() const {
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }

  // The top-level window whose WM_WINDOW_ROLE is `role`, the program's name for it.
  std::optional<xcb_window_t> byRole(std::string_view role) const {
    const auto tree = Take(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (!tree) return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      const auto property = Take(xcb_get_property_reply(
          connection_, xcb_get_property(connection_, 0, children[i], roleAtom_, XCB_ATOM_STRING, 0, 256),
          nullptr));
      if (!property) continue;
      const auto* value = static_cast<const char*>(xcb_get_property_value(property.get()));
      const std::string_view found(value,
                                   static_cast<std::size_t>(xcb_get_property_value_length(property.get())));
      if (found == role) return children[i];
    }
    return std::nullopt;
  }

  bool viewable(xcb_window_t window) const {
    const auto attributes = Take(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  }

  // The window's rectangle on the root window.
  std::optional<platform::Rect32> geometry(xcb_window_t window) const {
    const auto size =
        Take(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    const auto at = Take(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
    if (!size || !at) return std::nullopt;
    return platform::Rect32{at->dst_x, at->dst_y, at->dst_x + size->width, at->dst_y + size->height};
  }

  // The last viewable child of the root: the window above all others.
  std::optional<xcb_window_t> topmost() const {
    const auto tree = Take(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (!tree) return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i)
      if (viewable(children[i])) return children[i];
    return std::nullopt;
  }

  bool shaped(xcb_window_t window) const {
    const auto extents = Take(
        xcb_shape_query_extents_reply(connection_, xcb_shape_query_extents(connection_, window), nullptr));
    return extents && extents->bounding_shaped != 0;
  }

 private:
  xcb_connection_t* connection_;
  xcb_window_t root_ = XCB_NONE;
  xcb_atom_t roleAtom_ = atom("WM_WINDOW_ROLE");
};

class XDriver final : public BackendDriver {
 public:
  platform::Platform& platform() override { return platform_; }

  bool runUntil(const std::function<bool()>& done, int ms) override { return PumpUntil(platform_, done, ms); }

  // The pointer goes to the middle of `where` and the button goes down and up, as the user's hand does.
  void press(platform::NativeWindow&, const platform::TwipsRect& where, std::int16_t button) override {
    const std::uint8_t xButton = button == 1 ? 1 : button == 2 ? 3 : 2;  // X numbers the middle button 2
    const auto [x, y] = middle(where);
    xcb_connection_t* c = x_.get();
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, x_.root(), x, y, 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, xButton, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, xButton, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    x_.sync();
  }

  // The window manager's close: WM_DELETE_WINDOW to the window at `where`.
  void requestClose(platform::NativeWindow&, const platform::TwipsRect& where) override {
    const auto window = windowAt(where);
    if (!window) return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = *window;
    message.type = x_.atom("WM_PROTOCOLS");
    message.data.data32[0] = x_.atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(x_.get(), 0, *window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    x_.sync();
  }

  void busy(int ms) override { SpinFor(ms); }

  std::optional<platform::Rect32> shownAt(platform::NativeWindow&, std::string_view name) override {
    const auto window = x_.byRole(name);
    if (!window || !x_.viewable(*window)) return std::nullopt;
    return x_.geometry(*window);
  }
  bool aboveAllOthers(platform::NativeWindow&, std::string_view name) override {
    const auto window = x_.byRole(name);
    return window && x_.topmost() == window;
  }
  bool outlined(platform::NativeWindow&, std::string_view name) override {
    const auto window = x_.byRole(name);
    return window && x_.shaped(*window);
  }

 private:
  // The middle of `where`, in the screen's pixels.
  std::pair<std::int16_t, std::int16_t> middle(const platform::TwipsRect& where) {
    const platform::Rect32 r = InPixels(platform_, where);
    return {static_cast<std::int16_t>((r.left + r.right) / 2),
            static_cast<std::int16_t>((r.top + r.bottom) / 2)};
  }
  std::optional<xcb_window_t> windowAt(const platform::TwipsRect& where) {
    const auto [x, y] = middle(where);
    const auto at = Take(xcb_translate_coordinates_reply(
        x_.get(), xcb_translate_coordinates(x_.get(), x_.root(), x_.root(), x, y), nullptr));
    if (!at || at->child == XCB_NONE) return std::nullopt;
    return at->child;
  }

  platform::qt::QtPlatform platform_;
  XClient x_;
};

INSTANTIATE_TEST_SUITE_P(QtOnX, BackendContract,
                         testing::Values(BackendUnderTest{"Qt", [] { return std::make_unique<XDriver>(); }}),
                         BackendContractName);

}  // namespace
}  // namespace zumbelo::test

// The X layer's borderless windows on an X server of the test's own (x_server_main.cpp), as the server
// has them.
#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <optional>

#include "platform/x11/connection.h"
#include "platform/x11/reply.h"
#include "platform/x11/window.h"

namespace zumbelo::platform::x11 {
namespace {

class UnmanagedWindow : public testing::Test {
 protected:
  UnmanagedWindow() { options_.overrideRedirect = options_.transparentOutside = true; }
  ~UnmanagedWindow() override { xcb_disconnect(raw_); }

  // Whether the server has the window mapped, once it has handled every request sent so far.
  bool mappedOnServer(const Window& window) const {
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(raw_, xcb_get_window_attributes(raw_, window.id()), nullptr));
    return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
  }
  // How many rectangles the window's input shape has on the server: none, and presses go through it.
  std::optional<int> inputRectangles(const Window& window) const {
    const Reply<xcb_shape_get_rectangles_reply_t> shape(xcb_shape_get_rectangles_reply(
        raw_, xcb_shape_get_rectangles(raw_, window.id(), XCB_SHAPE_SK_INPUT), nullptr));
    if (!shape) return std::nullopt;
    return xcb_shape_get_rectangles_rectangles_length(shape.get());
  }

  xcb_connection_t* raw_ = xcb_connect(nullptr, nullptr);
  Connection connection_{raw_};
  const Rect screen_ = connection_.rootArea();
  WindowOptions options_;
};

// A compositor may never show a see-through window mapped where no output shows it (weston, the slip
// rising from below the screen): such a window waits until any of it is on the screen.
TEST_F(UnmanagedWindow, ShownWhollyOffTheScreenIsMappedOnceAnyOfItComesOntoIt) {
  struct Case {
    const char* where;
    Rect shownAt;
    bool mappedAtOnce;
  };
  const int w = screen_.width, h = screen_.height;
  const Case cases[] = {
      {"below the screen", {100, h, 42, 112}, false},
      {"right of it", {w, 100, 42, 112}, false},
      {"left of it", {-42, 100, 42, 112}, false},
      {"above it", {100, -112, 42, 112}, false},
      {"its top row on the bottom row", {100, h - 1, 42, 112}, true},
      {"its last column on the first", {-41, 100, 42, 112}, true},
      {"on the screen", {100, 100, 42, 112}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Window window(connection_, options_, c.shownAt);
    window.map(true);
    EXPECT_TRUE(window.mapped());
    EXPECT_EQ(mappedOnServer(window), c.mappedAtOnce);
    window.setGeometry({100, h - 1, 42, 112});
    window.sendGeometry();
    EXPECT_TRUE(mappedOnServer(window)) << "on the screen, and still not mapped";
  }
}

TEST_F(UnmanagedWindow, HiddenWhileItWaitsOffTheScreenItStaysHiddenOnIt) {
  Window window(connection_, options_, {100, screen_.height, 42, 112});
  window.map(true);
  window.unmap();
  window.setGeometry({100, 100, 42, 112});
  window.sendGeometry();
  EXPECT_FALSE(window.mapped());
  EXPECT_FALSE(mappedOnServer(window));
  window.map(true);
  EXPECT_TRUE(mappedOnServer(window));
  window.unmap();
  EXPECT_FALSE(mappedOnServer(window));
}

// A window that takes no input (a spark) lets a press through to what lies below it.
TEST_F(UnmanagedWindow, OneThatTakesNoInputHasNoInputShape) {
  const Window pressed(connection_, options_, {100, 100, 42, 112});
  options_.takesInput = false;
  const Window passed(connection_, options_, {100, 100, 42, 112});
  EXPECT_EQ(inputRectangles(pressed), 1) << "the whole of a window that takes input";
  EXPECT_EQ(inputRectangles(passed), 0);
}

}  // namespace
}  // namespace zumbelo::platform::x11

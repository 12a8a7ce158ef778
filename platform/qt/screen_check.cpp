/*
 * Finds the X screen with the given number, looks up its root visual in the screen's depth lists
 * and accepts it only if its class and depth will do. A refusal returns a null screen with the
 * reason, an acceptance the screen with an empty text.
 */
#include "platform/qt/screen_check.h"

namespace zumbelo::platform::qt {

namespace {

constexpr int kLeastDepth = 15;

// A visual does not carry its depth, so it is taken from the list the visual was found in. When
// nothing matches, `depth` keeps the caller's value, here 0.
const xcb_visualtype_t* FindVisual(const xcb_screen_t& screen, xcb_visualid_t id, int& depth) {
  for (auto d = xcb_screen_allowed_depths_iterator(&screen); d.rem != 0; xcb_depth_next(&d)) {
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem != 0; xcb_visualtype_next(&v)) {
      if (v.data->visual_id == id) {
        depth = d.data->depth;
        return v.data;
      }
    }
  }
  return nullptr;
}

const char* ClassName(std::uint8_t visualClass) {
  switch (visualClass) {
    case XCB_VISUAL_CLASS_STATIC_GRAY:
      return "StaticGray";
    case XCB_VISUAL_CLASS_GRAY_SCALE:
      return "GrayScale";
    case XCB_VISUAL_CLASS_STATIC_COLOR:
      return "StaticColor";
    case XCB_VISUAL_CLASS_PSEUDO_COLOR:
      return "PseudoColor";
    case XCB_VISUAL_CLASS_TRUE_COLOR:
      return "TrueColor";
    default:
      return "DirectColor";
  }
}

}  // namespace

ScreenCheck CheckScreen(xcb_connection_t* connection, int screenNumber, const std::string& display) {
  // The connection has checked the number against the server's screens.
  auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber && roots.rem != 0; ++i) xcb_screen_next(&roots);
  if (roots.rem == 0)
    return {nullptr, "needs an X11 or XWayland display, and DISPLAY " + display + " has no screen"};
  const xcb_screen_t* screen = roots.data;
  int depth = 0;
  const xcb_visualtype_t* visual = FindVisual(*screen, screen->root_visual, depth);
  const bool trueColour = visual != nullptr && (visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                                                visual->_class == XCB_VISUAL_CLASS_DIRECT_COLOR);
  // Both conditions count: an 8-bit TrueColor screen is refused for its depth, a PseudoColor one
  // for its class at whatever depth.
  if (!trueColour || depth < kLeastDepth) {
    return {nullptr, "needs a screen of " + std::to_string(kLeastDepth) +
                         "-bit colour or more, and DISPLAY " + display + " shows " + std::to_string(depth) +
                         "-bit colour (" + (visual != nullptr ? ClassName(visual->_class) : "no visual") +
                         ")"};
  }
  // The screen points into the connection's setup data, so it is valid only until the connection
  // is closed.
  return {screen, {}};
}

}  // namespace zumbelo::platform::qt

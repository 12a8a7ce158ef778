#include "platform/x11/screen.h"

namespace zumbelo::platform::x11 {

namespace {

// Measured: 15 and 16 bits draw right, 8 bits shows nothing.
constexpr int kLeastDepth = 15;

bool LittleEndian() {
  const std::uint16_t probe = 1;
  return *reinterpret_cast<const std::uint8_t*>(&probe) == 1;
}

int BitsPerPixel(const xcb_setup_t& setup, std::uint8_t depth) {
  for (auto f = xcb_setup_pixmap_formats_iterator(&setup); f.rem > 0; xcb_format_next(&f))
    if (f.data->depth == depth) return f.data->bits_per_pixel;
  return 0;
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

const xcb_screen_t* ScreenNumbered(const xcb_setup_t& setup, int number) {
  auto roots = xcb_setup_roots_iterator(&setup);
  for (int i = 0; i < number && roots.rem != 0; ++i) xcb_screen_next(&roots);
  return roots.rem != 0 ? roots.data : nullptr;
}

std::optional<Visual> FindVisual(const xcb_screen_t& screen, xcb_visualid_t id) {
  for (auto d = xcb_screen_allowed_depths_iterator(&screen); d.rem > 0; xcb_depth_next(&d))
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v))
      if (v.data->visual_id == id) return Visual{*v.data, d.data->depth};
  return std::nullopt;
}

std::optional<std::string> ScreenProblem(const std::optional<Visual>& root, const std::string& display) {
  const int depth = root ? root->depth : 0;
  const bool trueColour = root && (root->type._class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                                   root->type._class == XCB_VISUAL_CLASS_DIRECT_COLOR);
  if (trueColour && depth >= kLeastDepth) return std::nullopt;
  return "needs a screen of " + std::to_string(kLeastDepth) + "-bit colour or more, and DISPLAY " + display +
         " shows " + std::to_string(depth) + "-bit colour (" +
         (root ? ClassName(root->type._class) : "no visual") + ")";
}

std::optional<PixelFormat> PixelFormatOf(const xcb_setup_t& setup, const Visual& visual) {
  const xcb_visualtype_t& v = visual.type;
  const bool argb = v.red_mask == 0xff0000 && v.green_mask == 0xff00 && v.blue_mask == 0xff;
  if (!argb || v._class != XCB_VISUAL_CLASS_TRUE_COLOR || BitsPerPixel(setup, visual.depth) != 32)
    return std::nullopt;
  const bool nativeOrder = (setup.image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) == LittleEndian();
  return PixelFormat{v.visual_id, visual.depth, nativeOrder};
}

std::optional<PixelFormat> FindArgbFormat(const xcb_setup_t& setup, const xcb_screen_t& screen) {
  for (auto d = xcb_screen_allowed_depths_iterator(&screen); d.rem > 0; xcb_depth_next(&d)) {
    if (d.data->depth != 32) continue;
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v))
      if (const auto format = PixelFormatOf(setup, Visual{*v.data, 32})) return format;
  }
  return std::nullopt;
}

}  // namespace zumbelo::platform::x11

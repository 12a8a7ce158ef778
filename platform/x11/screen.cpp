/*
 * Walks the lists in the server's connection setup (screens, their depths, each depth's visuals,
 * the image formats) without sending a request. A Visual carries its depth along because
 * xcb_visualtype_t has none, and the depth is what leads to the image format. ScreenProblem judges
 * the root's visual; PixelFormatOf joins a visual with its image format, and FindArgbFormat uses
 * it on each candidate. Pointers returned here point into the setup and last no longer than it
 * does.
 */
#include "platform/x11/screen.h"

namespace zumbelo::platform::x11 {

namespace {

// Measured: 15 and 16 bits draw right, 8 bits shows nothing.
constexpr int kLeastDepth = 15;

// Depth and bits a pixel are separate things: pixels of depth 24 are often stored in 32 bits, so
// the size must be looked up by depth.
const xcb_format_t* ImageFormat(const xcb_setup_t& setup, std::uint8_t depth) {
  for (auto f = xcb_setup_pixmap_formats_iterator(&setup); f.rem > 0; xcb_format_next(&f))
    if (f.data->depth == depth) return f.data;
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

const xcb_screen_t* ScreenNumbered(const xcb_setup_t& setup, int number) {
  auto roots = xcb_setup_roots_iterator(&setup);
  // Stops at the end of the list, so `data` is not read past it: number 1 on a server with one
  // screen leaves rem at 0 and gives null.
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
  // A missing visual counts as depth 0 and fails the test below, so it is reported as "no visual".
  // A PseudoColor root of depth 8 is refused on both counts.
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
  const bool trueColour =
      v._class == XCB_VISUAL_CLASS_TRUE_COLOR || v._class == XCB_VISUAL_CLASS_DIRECT_COLOR;
  const xcb_format_t* image = ImageFormat(setup, visual.depth);
  if (!trueColour || image == nullptr || v.red_mask == 0 || v.green_mask == 0 || v.blue_mask == 0)
    return std::nullopt;
  const int bits = image->bits_per_pixel;
  // encodeRow writes whole bytes, bits / 8 for each pixel. Depth 15 gets through when its image
  // format stores it in 16 bits.
  if (bits != 16 && bits != 24 && bits != 32) return std::nullopt;
  return PixelFormat{.visual = v.visual_id,
                     .depth = visual.depth,
                     .bitsPerPixel = static_cast<std::uint8_t>(bits),
                     .scanlinePad = image->scanline_pad,
                     .redMask = v.red_mask,
                     .greenMask = v.green_mask,
                     .blueMask = v.blue_mask,
                     .lsbFirst = setup.image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST};
}

std::optional<PixelFormat> FindArgbFormat(const xcb_setup_t& setup, const xcb_screen_t& screen) {
  for (auto d = xcb_screen_allowed_depths_iterator(&screen); d.rem > 0; xcb_depth_next(&d)) {
    // At depth 32 the three 8-bit colour masks tested below leave the top 8 bits over, which
    // encodeRow fills with the alpha.
    if (d.data->depth != 32) continue;
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
      const bool argb = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
                        v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
      if (!argb) continue;
      // A visual whose depth has no usable image format is passed over and the search goes on.
      if (const auto format = PixelFormatOf(setup, Visual{*v.data, 32})) return format;
    }
  }
  return std::nullopt;
}

}  // namespace zumbelo::platform::x11

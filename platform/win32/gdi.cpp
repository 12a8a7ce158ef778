/*
 * Turns the program's fonts, colours and pictures into GDI objects and pixel buffers at a given
 * scale, and measures text. A picture is converted once, when its Dib is built; drawing then
 * scales the pixels and any mask, keeps that result for the next draw at the same DPI, and copies
 * it one to one.
 */
#include "platform/win32/gdi.h"

#include <algorithm>
#include <cmath>

#include "platform/win32/font_faces.h"
#include "platform/win32/text.h"

namespace zumbelo::platform::win32 {

// The height is rounded to a whole pixel: 10 points at 96 dpi is 13.33, so lfHeight becomes -13.
Font MakeFont(const FontSpec& font, const Scale& scale) {
  LOGFONTW lf{};
  // A negative height asks for the character height, which is what a point size means.
  lf.lfHeight = -static_cast<LONG>(std::lround(font.points * scale.dpi / 72.0));
  lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = static_cast<BYTE>(font.charset);
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  std::wstring face;
  if (font.face.empty()) {
    // Only the face name comes from the system's message font; size, weight and charset stay those
    // of the spec.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    face = metrics.lfMessageFont.lfFaceName;
  } else {
    face =
        ChooseFace(Widen(font.face), [&](std::wstring_view f) { return IsFaceInstalled(f, font.charset); });
  }
  // LF_FACESIZE counts the terminator, so a longer name is cut to 31 characters and the zeroed
  // structure ends it.
  face.resize(std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  return Font(CreateFontIndirectW(&lf));
}

// Flat ends stop a line at its end points instead of half a pen width beyond. A width of 0 or less
// becomes 1.
Pen MakePen(COLORREF colour, int widthPixels) {
  LOGBRUSH brush{BS_SOLID, colour, 0};
  return Pen(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT,
                          static_cast<DWORD>(std::max(1, widthPixels)), &brush, 0, nullptr));
}

// A COLORREF keeps red in the low byte, the reverse of the DIB order in PixelsOf: r=1, g=2, b=3
// gives 0x030201 here and 0x010203 there.
COLORREF ToColorRef(Rgb colour) {
  return RGB(colour.r, colour.g, colour.b);
}

// Neighbouring pixels share an edge, so rounding leaves neither gaps nor overlaps. If device(3) is
// 6 and device(4) is 8, logical column 3 fills device columns 6 and 7. The last edge equals the
// device width, which keeps each fill inside its row.
Pixels ScalePixels(const Pixels& logical, const Scale& scale) {
  Pixels device{scale.device(logical.width), scale.device(logical.height), {}};
  device.values.resize(static_cast<std::size_t>(device.width) * static_cast<std::size_t>(device.height));
  // The device column each logical column starts at, and where the last one ends.
  std::vector<int> columnStart(static_cast<std::size_t>(logical.width) + 1);
  for (int i = 0; i <= logical.width; ++i) columnStart[static_cast<std::size_t>(i)] = scale.device(i);
  for (int j = 0; j < logical.height; ++j) {
    const auto* source = logical.values.data() + static_cast<std::size_t>(j) * logical.width;
    for (int y = scale.device(j); y < scale.device(j + 1); ++y) {
      auto* row = device.values.data() + static_cast<std::size_t>(y) * device.width;
      for (int i = 0; i < logical.width; ++i)
        std::fill(row + columnStart[i], row + columnStart[i + 1], source[i]);
    }
  }
  return device;
}

RECT DeviceRect(const RECT& logical, const Scale& scale) {
  return {scale.device(logical.left), scale.device(logical.top), scale.device(logical.right),
          scale.device(logical.bottom)};
}

Pixels PixelsOf(const Picture& picture) {
  Pixels pixels{picture.width, picture.height, {}};
  pixels.values.reserve(picture.pixels.size());
  for (const Rgb& p : picture.pixels)
    pixels.values.push_back(std::uint32_t{p.b} | std::uint32_t{p.g} << 8 | std::uint32_t{p.r} << 16);
  return pixels;
}

// A non-empty clear list needs an entry for each pixel, as it is read by pixel index.
Dib::Dib(const Picture& picture) : pixels_(PixelsOf(picture)) {
  if (picture.clear.empty()) return;
  mask_ = {picture.width, picture.height, std::vector<std::uint32_t>(pixels_.values.size(), 0)};
  for (std::size_t i = 0; i < pixels_.values.size(); ++i) {
    if (!picture.clear[i]) continue;
    mask_.values[i] = 0xFFFFFF;
    // Zero leaves the background alone when the colours are ORed in: 0x336699 AND 0xFFFFFF OR 0 is
    // still 0x336699.
    pixels_.values[i] = 0;
  }
}

// Holds one scale at a time, so the reference is good only until a draw at another DPI refills it.
// The cache is written from a const method; threads sharing a Dib would need a lock.
const Dib::Scaled& Dib::scaledTo(const Scale& scale) const {
  if (scaled_.dpi != scale.dpi) {
    scaled_.pixels = ScalePixels(pixels_, scale);
    scaled_.mask = mask_.values.empty() ? Pixels{} : ScalePixels(mask_, scale);
    scaled_.dpi = scale.dpi;
  }
  return scaled_;
}

void Dib::draw(HDC dc, int x, int y, const Scale& scale) const {
  if (pixels_.width <= 0 || pixels_.height <= 0) return;
  const Scaled& scaled = scaledTo(scale);
  const int w = scaled.pixels.width;
  const int h = scaled.pixels.height;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top-down, as the pixels are stored
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // One device pixel to one: the scaling is done, so no stretch mode of the system's plays a part.
  if (scaled.mask.values.empty()) {
    StretchDIBits(dc, x, y, w, h, 0, 0, w, h, scaled.pixels.values.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    return;
  }
  // The mask keeps the background where the picture is clear and blacks out the rest; the colours,
  // black where clear, are then laid over it.
  StretchDIBits(dc, x, y, w, h, 0, 0, w, h, scaled.mask.values.data(), &info, DIB_RGB_COLORS, SRCAND);
  StretchDIBits(dc, x, y, w, h, 0, 0, w, h, scaled.pixels.values.data(), &info, DIB_RGB_COLORS, SRCPAINT);
}

// The font has to be selected before the metrics are read, since they describe the DC's current
// font. Each line adds tmHeight even when empty: with a height of 15, "a\n\nb" measures 45 and an
// empty text 15.
SIZE MeasureText(HDC dc, HFONT font, std::wstring_view text) {
  const Selected selected(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SIZE total{0, 0};
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(L'\n', start);
    const std::wstring_view line = text.substr(start, end == std::wstring_view::npos ? end : end - start);
    SIZE size{0, 0};
    if (!line.empty()) GetTextExtentPoint32W(dc, line.data(), static_cast<int>(line.size()), &size);
    total.cx = std::max(total.cx, size.cx);
    total.cy += metrics.tmHeight;
    if (end == std::wstring_view::npos) break;
    // After a trailing newline this equals the text's size, which substr accepts; the last, empty
    // line is then counted too.
    start = end + 1;
  }
  return total;
}

}  // namespace zumbelo::platform::win32

#include "platform/win32/gdi.h"

#include <algorithm>
#include <cmath>

#include "platform/win32/text.h"

namespace zumbelo::platform::windows {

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
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    face = metrics.lfMessageFont.lfFaceName;
  } else {
    face = Widen(font.face);
  }
  face.resize(std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  return Font(CreateFontIndirectW(&lf));
}

Pen MakePen(COLORREF colour, int widthPixels) {
  LOGBRUSH brush{BS_SOLID, colour, 0};
  return Pen(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT,
                          static_cast<DWORD>(std::max(1, widthPixels)), &brush, 0, nullptr));
}

COLORREF ToColorRef(Rgb colour) {
  return RGB(colour.r, colour.g, colour.b);
}

Dib::Dib(const Picture& picture) : width_(picture.width), height_(picture.height) {
  info_.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info_.bmiHeader.biWidth = width_;
  info_.bmiHeader.biHeight = -height_;  // top-down, as the pixels are stored
  info_.bmiHeader.biPlanes = 1;
  info_.bmiHeader.biBitCount = 32;
  info_.bmiHeader.biCompression = BI_RGB;
  pixels_.reserve(picture.pixels.size());
  for (const Rgb& p : picture.pixels)
    pixels_.push_back(std::uint32_t{p.b} | std::uint32_t{p.g} << 8 | std::uint32_t{p.r} << 16);
  if (picture.clear.empty()) return;
  mask_.resize(pixels_.size(), 0);
  for (std::size_t i = 0; i < pixels_.size(); ++i) {
    if (!picture.clear[i]) continue;
    mask_[i] = 0xFFFFFF;
    pixels_[i] = 0;
  }
}

void Dib::draw(HDC dc, int x, int y, const Scale& scale) const {
  if (width_ <= 0 || height_ <= 0) return;
  // Whole logical pixels to whole device pixels, no blending: crisp at every scale.
  SetStretchBltMode(dc, COLORONCOLOR);
  const int w = scale.device(width_);
  const int h = scale.device(height_);
  if (mask_.empty()) {
    StretchDIBits(dc, x, y, w, h, 0, 0, width_, height_, pixels_.data(), &info_, DIB_RGB_COLORS, SRCCOPY);
    return;
  }
  // The mask keeps the background where the picture is clear and blacks out the rest; the colours,
  // black where clear, are then laid over it.
  StretchDIBits(dc, x, y, w, h, 0, 0, width_, height_, mask_.data(), &info_, DIB_RGB_COLORS, SRCAND);
  StretchDIBits(dc, x, y, w, h, 0, 0, width_, height_, pixels_.data(), &info_, DIB_RGB_COLORS, SRCPAINT);
}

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
    start = end + 1;
  }
  return total;
}

}  // namespace zumbelo::platform::windows

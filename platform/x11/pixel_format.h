// How a window's pixels are laid out for the X server: the visual's colour masks at its depth, the
// bits a pixel and a row's padding of the server's image format, and its byte order. The backend draws
// in 32-bit 0xAARRGGBB; this puts those pixels into any true-colour layout the program accepts (15, 16,
// 24 and 32 bits).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zumbelo::platform::x11 {

struct PixelFormat {
  std::uint32_t visual = 0;
  std::uint8_t depth = 24;
  std::uint8_t bitsPerPixel = 32;
  std::uint8_t scanlinePad = 32;  // bits a row is padded to
  std::uint32_t redMask = 0xff0000;
  std::uint32_t greenMask = 0xff00;
  std::uint32_t blueMask = 0xff;
  bool lsbFirst = true;  // the server's byte order for images

  // Bytes of a row of `width` pixels, padded.
  std::size_t rowBytes(int width) const;
  // The pixels of one row in this layout, appended to `out` with the row's padding; what the depth
  // holds beyond the colour masks (a 32-bit visual's alpha) gets the alpha.
  void encodeRow(std::span<const std::uint32_t> argb, std::vector<std::uint8_t>& out) const;
};

}  // namespace zumbelo::platform::x11

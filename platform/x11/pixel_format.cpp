/*
 * Turns rows of 0xAARRGGBB pixels into the bytes a PixelFormat describes. encodeRow grows the
 * output by rowBytes, then copies the row whole or builds each pixel from Channel's parts.
 */
#include "platform/x11/pixel_format.h"

#include <bit>
#include <cstring>

namespace zumbelo::platform::x11 {

namespace {

// An 8-bit channel into the bits of the mask, its top bits kept.
std::uint32_t Channel(std::uint32_t value8, std::uint32_t mask) {
  // Without this, countr_zero would give 32, and a shift by that is undefined.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  // For example, 0xff into mask 0xf800: 5 bits at shift 11, 0xff >> 3 is 0x1f, and the result
  // 0xf800.
  const std::uint32_t scaled = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
  return (scaled << shift) & mask;
}

}  // namespace

std::size_t PixelFormat::rowBytes(int width) const {
  const std::size_t bits = static_cast<std::size_t>(width) * bitsPerPixel;
  const std::size_t pad = scanlinePad > 0 ? scanlinePad : 8;
  // Rounds up to whole pads: 3 pixels of 24 bits are 72 bits, which a pad of 32 makes 96, or 12
  // bytes.
  return (bits + pad - 1) / pad * pad / 8;
}

void PixelFormat::encodeRow(std::span<const std::uint32_t> argb, std::vector<std::uint8_t>& out) const {
  const std::size_t start = out.size();
  const std::size_t bytes = static_cast<std::size_t>(bitsPerPixel) / 8;
  // The new bytes start as 0, so the padding after the last pixel needs no writing.
  out.resize(start + rowBytes(static_cast<int>(argb.size())));
  std::uint8_t* at = out.data() + start;
  const bool nativeLittle = std::endian::native == std::endian::little;
  // Shifting 1u by 32 is undefined, so depth 32 has its own case.
  const std::uint32_t depthBits = depth >= 32 ? 0xffffffffu : (1u << depth) - 1;
  const std::uint32_t alphaMask = depthBits & ~(redMask | greenMask | blueMask);
  if (bytes == 4 && redMask == 0xff0000 && greenMask == 0xff00 && blueMask == 0xff &&
      (alphaMask == 0 || alphaMask == 0xff000000u) && lsbFirst == nativeLittle) {
    // The layout the backend draws in: the row as it is.
    std::memcpy(at, argb.data(), argb.size() * 4);
    return;
  }
  for (const std::uint32_t p : argb) {
    const std::uint32_t value = Channel((p >> 16) & 0xff, redMask) | Channel((p >> 8) & 0xff, greenMask) |
                                Channel(p & 0xff, blueMask) | Channel(p >> 24, alphaMask);
    for (std::size_t i = 0; i < bytes; ++i) {
      const std::size_t shift = 8 * (lsbFirst ? i : bytes - 1 - i);
      *at++ = static_cast<std::uint8_t>(value >> shift);
    }
  }
}

}  // namespace zumbelo::platform::x11

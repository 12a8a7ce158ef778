#include "platform/win32/icon/png_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace zumbelo::icon {

namespace {

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void PutChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
  PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian32(out, Crc32(out.data() + start, out.size() - start));
}

// Deflate's bits go out least significant first; its Huffman codes most significant first.
class BitWriter {
 public:
  void bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bit((value >> i) & 1u);
  }
  void code(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) bit((code >> i) & 1u);
  }
  std::vector<std::uint8_t> finish() {
    if (used_ != 0) bytes_.push_back(current_);
    return std::move(bytes_);
  }

 private:
  void bit(std::uint32_t b) {
    current_ = static_cast<std::uint8_t>(current_ | (b << used_));
    if (++used_ == 8) {
      bytes_.push_back(current_);
      current_ = 0;
      used_ = 0;
    }
  }
  std::vector<std::uint8_t> bytes_;
  std::uint8_t current_ = 0;
  int used_ = 0;
};

// The fixed Huffman code of a literal/length symbol (0..287).
void PutSymbol(BitWriter& out, unsigned symbol) {
  if (symbol < 144) return out.code(0x30 + symbol, 8);
  if (symbol < 256) return out.code(0x190 + (symbol - 144), 9);
  if (symbol < 280) return out.code(symbol - 256, 7);
  out.code(0xC0 + (symbol - 280), 8);
}

// A copy of the byte before, `length` (3..258) times: a length symbol, then distance 1 (code 0).
void PutRun(BitWriter& out, unsigned length) {
  constexpr std::array<unsigned, 29> kBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  constexpr std::array<int, 29> kExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  std::size_t i = kBase.size() - 1;
  while (kBase[i] > length) --i;
  PutSymbol(out, 257 + static_cast<unsigned>(i));
  out.bits(length - kBase[i], kExtra[i]);
  out.code(0, 5);
}

// One fixed-code block: each byte as a literal, and what repeats the byte before as runs.
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data) {
  BitWriter out;
  out.bits(1, 1);  // the last block
  out.bits(1, 2);  // fixed Huffman codes
  for (std::size_t i = 0; i < data.size();) {
    PutSymbol(out, data[i]);
    std::size_t run = 0;
    while (i + 1 + run < data.size() && data[i + 1 + run] == data[i]) ++run;
    i += 1;
    while (run >= 3) {
      const auto length = static_cast<unsigned>(std::min<std::size_t>(run, 258));
      PutRun(out, length);
      run -= length;
      i += length;
    }
    // Fewer than three left over: they go out as literals on the next turns.
  }
  PutSymbol(out, 256);  // the end of the block
  return out.finish();
}

}  // namespace

std::vector<std::uint8_t> PngFile(const platform::Picture& picture) {
  const auto width = static_cast<std::size_t>(picture.width);
  const auto height = static_cast<std::size_t>(picture.height);
  // The rows as PNG filters them: a row like the one above as the difference from it (filter Up, all
  // zeros), any other as each byte's difference from the pixel before (filter Sub).
  std::vector<std::uint8_t> raw(width * 4);
  std::vector<std::uint8_t> above(width * 4, 0);
  std::vector<std::uint8_t> filtered;
  filtered.reserve(height * (1 + width * 4));
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      const platform::Rgb c = picture.at(static_cast<int>(x), static_cast<int>(y));
      const bool clear = picture.isClear(static_cast<int>(x), static_cast<int>(y));
      raw[x * 4 + 0] = clear ? 0 : c.r;
      raw[x * 4 + 1] = clear ? 0 : c.g;
      raw[x * 4 + 2] = clear ? 0 : c.b;
      raw[x * 4 + 3] = clear ? 0 : 0xFF;
    }
    const bool sameAsAbove = y > 0 && raw == above;
    filtered.push_back(sameAsAbove ? 2 : 1);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      const std::uint8_t before = sameAsAbove ? above[i] : (i >= 4 ? raw[i - 4] : 0);
      filtered.push_back(static_cast<std::uint8_t>(raw[i] - before));
    }
    above = raw;
  }

  std::vector<std::uint8_t> zlib{0x78, 0x01};  // deflate, a 32K window, no dictionary
  const std::vector<std::uint8_t> deflated = Deflate(filtered);
  zlib.insert(zlib.end(), deflated.begin(), deflated.end());
  PutBigEndian32(zlib, Adler32(filtered));

  std::vector<std::uint8_t> header;
  PutBigEndian32(header, static_cast<std::uint32_t>(width));
  PutBigEndian32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits a channel, RGBA, deflate, adaptive, not interlaced

  std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", zlib);
  PutChunk(file, "IEND", {});
  return file;
}

}  // namespace zumbelo::icon

// Text comes to the platform as UTF-8; the slip counts its characters in UTF-16 units.
#pragma once

#include <string>

namespace zumbelo {

// One UTF-16 unit as UTF-8. A lone surrogate cannot stand alone and becomes U+FFFD.
inline std::string Utf8FromUtf16Unit(char16_t unit) {
  char32_t c = unit;
  if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace zumbelo

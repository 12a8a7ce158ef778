/*
 * Turns raw bytes into quoted text for messages. Echoed walks the input one character at a time,
 * has Utf8Length decode and judge each, and either copies the bytes as they stand or hands them to
 * AppendEscaped. A byte that starts no valid sequence counts as one character of its own, so the
 * walk moves on whatever the input holds.
 */
#include "platform/common/echoed_text.h"

#include <array>
#include <cstdint>

namespace zumbelo::platform {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0 when it is not one (a stray
// continuation byte, an overlong form, a surrogate, or past U+10FFFF).
std::size_t Utf8Length(std::string_view text, char32_t& code) {
  // The lead byte is read before any length check, so the text must not be empty.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if ((lead & 0xe0) == 0xc0) {
    length = 2, code = lead & 0x1f, minimum = 0x80;
  } else if ((lead & 0xf0) == 0xe0) {
    length = 3, code = lead & 0x0f, minimum = 0x800;
  } else if ((lead & 0xf8) == 0xf0) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3f);
  }
  // The minimum catches overlong forms: C0 80 decodes to 0, which is below 0x80, and is refused.
  if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return length;
}

bool IsControl(char32_t code) {
  return code < 0x20 || (code >= 0x7f && code < 0xa0);
}

void AppendHex(std::string& out, std::uint8_t byte) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xf];
}

void AppendEscaped(std::string& out, char32_t code, std::string_view bytes) {
  constexpr std::array<std::pair<char32_t, std::string_view>, 7> kNamed = {{{'\n', "\\n"},
                                                                            {'\t', "\\t"},
                                                                            {'\r', "\\r"},
                                                                            {'\\', "\\\\"},
                                                                            {'\'', "\\'"},
                                                                            {'\0', "\\0"},
                                                                            {'\x1b', "\\e"}}};
  for (const auto& [c, escape] : kNamed) {
    if (c == code) {
      out += escape;
      return;
    }
  }
  // Without a short form every byte of the character is written, so U+0085 becomes \xc2\x85.
  for (const char b : bytes) AppendHex(out, static_cast<std::uint8_t>(b));
}

}  // namespace

std::string Echoed(std::string_view raw) {
  std::string out = "'";
  std::size_t shown = 0;
  std::size_t at = 0;
  while (at < raw.size() && shown < kEchoedCharacters) {
    char32_t code = 0;
    std::size_t length = Utf8Length(raw.substr(at), code);
    const std::string_view bytes = raw.substr(at, length == 0 ? 1 : length);
    if (length == 0 || IsControl(code) || code == '\\' || code == '\'') {
      // A failed decode can leave a partial value in code: a lone C0 leaves 0, which would print
      // as \0. 0xfffd matches no named escape, so the byte goes out as hex.
      AppendEscaped(out, length == 0 ? 0xfffd : code, bytes);
    } else {
      out += bytes;
    }
    at += bytes.size();
    ++shown;
  }
  out += "'";
  // Input is left only when the limit stopped the walk. The dots go inside the closing quote: 70
  // letters give 60 of them, then ...' (70 bytes).
  if (at < raw.size())
    out.insert(out.size() - 1, "...").append(" (" + std::to_string(raw.size()) + " bytes)");
  return out;
}

}  // namespace zumbelo::platform

#include "platform/sim/trace.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace zumbelo::platform::sim {

namespace {
template <typename T>
std::string Shortest(T v) {
  if (!std::isfinite(v)) return "null";  // JSON has no infinities
  std::array<char, 64> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  (void)ec;
  return std::string(buf.data(), end);
}
}  // namespace

std::string ShortestFloat(float v) {
  return Shortest(v);
}
std::string ShortestDouble(double v) {
  return Shortest(v);
}

std::string JsonString(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += esc;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

TraceLine::TraceLine(std::uint64_t t, std::string_view op) {
  text_ = "{\"t\":" + std::to_string(t) + ",\"op\":" + JsonString(op);
}

void TraceLine::key(std::string_view k) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string.
  text_ += ',';
  text_ += JsonString(k);
  text_ += ':';
}

TraceLine& TraceLine::str(std::string_view k, std::string_view value) {
  key(k);
  text_ += JsonString(value);
  return *this;
}

TraceLine& TraceLine::num(std::string_view k, std::int64_t value) {
  key(k);
  text_ += std::to_string(value);
  return *this;
}

TraceLine& TraceLine::num(std::string_view k, float value) {
  key(k);
  text_ += ShortestFloat(value);
  return *this;
}

TraceLine& TraceLine::num(std::string_view k, double value) {
  key(k);
  text_ += ShortestDouble(value);
  return *this;
}

TraceLine& TraceLine::boolean(std::string_view k, bool value) {
  key(k);
  text_ += value ? "true" : "false";
  return *this;
}

TraceLine& TraceLine::ints(std::string_view k, std::initializer_list<std::int64_t> values) {
  key(k);
  text_ += "[";
  bool first = true;
  for (auto v : values) {
    if (!first) text_ += ",";
    first = false;
    text_ += std::to_string(v);
  }
  text_ += "]";
  return *this;
}

TraceLine& TraceLine::doubles(std::string_view k, const std::vector<double>& values) {
  key(k);
  text_ += "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text_ += ',';
    text_ += ShortestDouble(values[i]);
  }
  text_ += "]";
  return *this;
}

TraceLine& TraceLine::strs(std::string_view k, const std::vector<std::string>& values) {
  key(k);
  text_ += "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text_ += ',';
    text_ += JsonString(values[i]);
  }
  text_ += "]";
  return *this;
}

TraceLine& TraceLine::raw(std::string_view k, std::string_view json) {
  key(k);
  text_ += json;
  return *this;
}

void Trace::write(const TraceLine& line) {
  out_ << line.text() << '\n';
}

}  // namespace zumbelo::platform::sim

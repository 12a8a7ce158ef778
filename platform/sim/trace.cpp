/*
 * Builds each trace line as a JSON object directly in one string and sends it to the output
 * stream. The constructor opens the object with the time and the operation, each chained call
 * appends one member, and Trace::write() adds the closing brace and the newline, so the text held
 * by a TraceLine is not complete JSON by itself. A line built with on false stays empty and its
 * calls return at once.
 */
#include "platform/sim/trace.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <type_traits>

namespace zumbelo::platform::sim {

namespace {

// A draw writes thousands of lines: numbers go straight into the line, with no string of their own.
template <typename T>
void AppendNumber(std::string& out, T v) {
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(v)) {
      out += "null";  // JSON has no infinities
      return;
    }
    // Most positions are whole twips: below 100000 their shortest form is their digits, which integer
    // formatting gives several times faster (-0 keeps its sign through the general path).
    constexpr T kWholeLimit = 100000;
    // The limit keeps both paths in agreement: std::to_chars writes 10000 as digits but 100000 as
    // 1e+05, which is shorter.
    if (v > -kWholeLimit && v < kWholeLimit && v != 0 && std::trunc(v) == v) {
      AppendNumber(out, static_cast<std::int64_t>(v));
      return;
    }
  }
  // The shortest form of a double takes at most 24 characters and a 64-bit integer 20, so the
  // conversion cannot run out of room and ec needs no check.
  std::array<char, 64> buf{};
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  (void)ec;
  out.append(buf.data(), end);
}

bool NeedsEscape(char c) {
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be taken
  // for control characters. They are copied unchanged.
  return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}

void AppendEscape(std::string& out, char c) {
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
    default: {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += esc;
    }
  }
}

// Appends s as a JSON string, copying the runs that need no escape in one piece.
void AppendJsonString(std::string& out, std::string_view s) {
  out += '"';
  // Start of the text not yet copied. For a"b the quote at index 1 first copies a, then adds the
  // escape and sets run to 2; b follows after the loop.
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!NeedsEscape(s[i])) continue;
    out.append(s.data() + run, i - run);
    AppendEscape(out, s[i]);
    run = i + 1;
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

template <typename T>
std::string Shortest(T v) {
  std::string out;
  AppendNumber(out, v);
  return out;
}

// Room for the longest common line (a window's geometry), so that a line is allocated once.
constexpr std::size_t kLineReserve = 160;

}  // namespace

std::string ShortestFloat(float v) {
  return Shortest(v);
}
std::string ShortestDouble(double v) {
  return Shortest(v);
}

TraceLine::TraceLine(std::uint64_t t, std::string_view op, bool on) : on_(on) {
  if (!on_) return;
  text_.reserve(kLineReserve);
  text_ += "{\"t\":";
  AppendNumber(text_, t);
  text_ += ",\"op\":";
  AppendJsonString(text_, op);
}

void TraceLine::key(std::string_view k) {
  // The comma can always come first, because the constructor has already written two members.
  text_ += ',';
  AppendJsonString(text_, k);
  text_ += ':';
}

TraceLine& TraceLine::str(std::string_view k, std::string_view value) {
  if (!on_) return *this;
  key(k);
  AppendJsonString(text_, value);
  return *this;
}

TraceLine& TraceLine::num(std::string_view k, std::int64_t value) {
  if (!on_) return *this;
  key(k);
  AppendNumber(text_, value);
  return *this;
}

// A separate overload for float, since widening would change the digits: 0.1f is written as 0.1,
// but as a double it would be 0.10000000149011612.
TraceLine& TraceLine::num(std::string_view k, float value) {
  if (!on_) return *this;
  key(k);
  AppendNumber(text_, value);
  return *this;
}

TraceLine& TraceLine::num(std::string_view k, double value) {
  if (!on_) return *this;
  key(k);
  AppendNumber(text_, value);
  return *this;
}

TraceLine& TraceLine::boolean(std::string_view k, bool value) {
  if (!on_) return *this;
  key(k);
  text_ += value ? "true" : "false";
  return *this;
}

TraceLine& TraceLine::ints(std::string_view k, std::initializer_list<std::int64_t> values) {
  if (!on_) return *this;
  key(k);
  text_ += '[';
  bool first = true;
  for (auto v : values) {
    if (!first) text_ += ',';
    first = false;
    AppendNumber(text_, v);
  }
  text_ += ']';
  return *this;
}

// An empty list gives [], and a value that is not finite becomes null within it.
TraceLine& TraceLine::doubles(std::string_view k, const std::vector<double>& values) {
  if (!on_) return *this;
  key(k);
  text_ += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text_ += ',';
    AppendNumber(text_, values[i]);
  }
  text_ += ']';
  return *this;
}

TraceLine& TraceLine::strs(std::string_view k, const std::vector<std::string>& values) {
  if (!on_) return *this;
  key(k);
  text_ += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text_ += ',';
    AppendJsonString(text_, values[i]);
  }
  text_ += ']';
  return *this;
}

// The text goes in unescaped, so the caller must pass a complete JSON value, such as null or an
// array.
TraceLine& TraceLine::raw(std::string_view k, std::string_view json) {
  if (!on_) return *this;
  key(k);
  text_ += json;
  return *this;
}

void Trace::write(const TraceLine& line) {
  if (out_ == nullptr) return;
  const std::string_view body = line.body();
  // Written by length, because a string_view need not end in a null character.
  out_->write(body.data(), static_cast<std::streamsize>(body.size()));
  out_->write("}\n", 2);
}

}  // namespace zumbelo::platform::sim

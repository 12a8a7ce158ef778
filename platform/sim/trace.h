// The simulated desktop's record: one JSON object per line, each with the virtual time and an op.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zumbelo::platform::sim {

// Builds one trace line field by field; numbers print in their shortest round-trip form. A line made
// switched off builds nothing, so a run that keeps no trace does not pay for formatting one.
class TraceLine {
 public:
  TraceLine(std::uint64_t t, std::string_view op, bool on = true);

  TraceLine& str(std::string_view key, std::string_view value);
  TraceLine& num(std::string_view key, std::int64_t value);
  TraceLine& num(std::string_view key, float value);
  TraceLine& num(std::string_view key, double value);
  TraceLine& boolean(std::string_view key, bool value);
  TraceLine& ints(std::string_view key, std::initializer_list<std::int64_t> values);
  TraceLine& doubles(std::string_view key, const std::vector<double>& values);
  TraceLine& strs(std::string_view key, const std::vector<std::string>& values);
  TraceLine& raw(std::string_view key, std::string_view json);

  std::string text() const { return text_ + "}"; }
  // The line without its closing brace.
  std::string_view body() const { return text_; }

 private:
  void key(std::string_view k);
  std::string text_;
  bool on_ = true;
};

std::string ShortestFloat(float v);
std::string ShortestDouble(double v);

// Where finished lines go; without a stream, nowhere.
class Trace {
 public:
  explicit Trace(std::ostream* out) : out_(out) {}
  bool enabled() const { return out_ != nullptr; }
  void write(const TraceLine& line);

 private:
  std::ostream* out_;
};

}  // namespace zumbelo::platform::sim

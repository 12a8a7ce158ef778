// Reading single fields out of the simulated desktop's trace lines, enough for the checks here.
#pragma once

#include <string>
#include <vector>

namespace zumbelo::test {

// The raw text of a field: a number, true/false, or a string without its quotes.
inline std::string FieldOf(const std::string& line, const std::string& key) {
  const std::string tag = "\"" + key + "\":";
  const auto at = line.find(tag);
  if (at == std::string::npos) return {};
  auto from = at + tag.size();
  if (line[from] == '"') return line.substr(from + 1, line.find('"', from + 1) - from - 1);
  return line.substr(from, line.find_first_of(",}", from) - from);
}

inline double NumberOf(const std::string& line, const std::string& key) {
  return std::stod(FieldOf(line, key));
}

inline std::string OpOf(const std::string& line) {
  return FieldOf(line, "op");
}
inline std::string WinOf(const std::string& line) {
  return FieldOf(line, "win");
}

inline bool Is(const std::string& line, const std::string& op, const std::string& win) {
  return OpOf(line) == op && WinOf(line) == win;
}

// The lines of one window, in order.
inline std::vector<std::string> LinesOf(const std::vector<std::string>& lines, const std::string& win) {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (WinOf(line) == win) out.push_back(line);
  return out;
}

}  // namespace zumbelo::test

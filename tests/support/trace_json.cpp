/*
 * Answers questions about single trace lines by parsing each one afresh. The readers all rest on
 * Record, which reports a bad line as a test failure and returns an empty object, so they carry on
 * with their defaults.
 */
#include "support/trace_json.h"

#include <gtest/gtest.h>

namespace zumbelo::test {

nlohmann::json Record(const std::string& line) {
  // With exceptions turned off by the last argument, bad input comes back as a discarded value.
  nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
  if (record.is_discarded() || !record.is_object()) {
    ADD_FAILURE() << "not a JSON object: " << line;
    return nlohmann::json::object();
  }
  return record;
}

std::string OpOf(const std::string& line) {
  return Record(line).value("op", "");
}

std::string WinOf(const std::string& line) {
  return Record(line).value("win", "");
}

std::int64_t TimeOf(const std::string& line) {
  // The default's type also sets the type read, so the typed -1 keeps times 64 bits wide.
  return Record(line).value("t", std::int64_t{-1});
}

double NumberOf(const std::string& line, const std::string& key) {
  const nlohmann::json record = Record(line);
  const auto field = record.find(key);
  if (field == record.end() || !field->is_number()) {
    ADD_FAILURE() << "no number " << key << " in " << line;
    return 0;
  }
  return field->get<double>();
}

bool HasOp(const std::string& line, const std::string& op) {
  return OpOf(line) == op;
}

bool Is(const std::string& line, const std::string& op, const std::string& win) {
  const nlohmann::json record = Record(line);
  return record.value("op", "") == op && record.value("win", "") == win;
}

// Numbers compare by value, so 5 matches 5.0. Empty fields match whatever the line holds.
bool HasFields(const std::string& line, const nlohmann::json& fields) {
  const nlohmann::json record = Record(line);
  for (const auto& [key, value] : fields.items()) {
    const auto field = record.find(key);
    if (field == record.end() || *field != value) return false;
  }
  return true;
}

// An empty win selects the lines that name no window.
std::vector<std::string> LinesOf(const std::vector<std::string>& lines, const std::string& win) {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (WinOf(line) == win) out.push_back(line);
  return out;
}

}  // namespace zumbelo::test

// Reading the simulated desktop's trace in tests: each line is parsed as the JSON object it is, so a
// check names the fields it looks at and never depends on their order or on how a number is spelled.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zumbelo::test {

// The line as JSON. A line that is not a JSON object fails the test and reads as an empty object.
nlohmann::json Record(const std::string& line);

std::string OpOf(const std::string& line);
std::string WinOf(const std::string& line);  // empty when the line names no window
std::int64_t TimeOf(const std::string& line);
double NumberOf(const std::string& line, const std::string& key);

bool HasOp(const std::string& line, const std::string& op);
bool Is(const std::string& line, const std::string& op, const std::string& win);
// True when the line has each of these fields with its value, whatever else it has.
bool HasFields(const std::string& line, const nlohmann::json& fields);

// The lines of one window, in order.
std::vector<std::string> LinesOf(const std::vector<std::string>& lines, const std::string& win);

}  // namespace zumbelo::test

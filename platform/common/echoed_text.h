// Raw input (an argument, an environment variable) as an error message may repeat it: always on one line
// and of a length a terminal can show, whatever it holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zumbelo::platform {

// How many characters of the input a message shows at most.
inline constexpr std::size_t kEchoedCharacters = 60;

// The text in single quotes: control characters, quotes, backslashes and bytes that are not UTF-8 written
// as C escapes (\n, \', \\, \x1b); beyond kEchoedCharacters characters cut short with "..." and the
// whole length in bytes.
std::string Echoed(std::string_view raw);

}  // namespace zumbelo::platform

// The five fortune categories and their six results each.
#pragma once

#include <array>
#include <string_view>

namespace zumbelo {

inline constexpr int kCategoryCount = 5;
inline constexpr int kResultsPerCategory = 6;
inline constexpr int kLoveCategory = 2;

struct FortuneCategory {
  std::string_view title;  // the menu caption, which is also the slip's title
  std::array<std::u16string_view, kResultsPerCategory> results;
};

const std::array<FortuneCategory, kCategoryCount>& Categories();

}  // namespace zumbelo

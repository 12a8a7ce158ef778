/*
 * Keeps the fortune table in a function-local static, whose row order is the category index used
 * by the menu and the draw; row 2 must stay the one kLoveCategory names.
 */
#include "fortune/categories.h"

namespace zumbelo {

const std::array<FortuneCategory, kCategoryCount>& Categories() {
  static const std::array<FortuneCategory, kCategoryCount> table{{
      {"運勢", {u"大吉", u"中吉", u"吉", u"小吉", u"凶", u"大凶"}},
      {"仕事運", {u"絶好調", u"好調", u"やや好調", u"現状維持", u"衝突多し", u"前途多難"}},
      {"恋愛運", {u"絶好調", u"好調", u"やや好調", u"告白すべし", u"告白されそう", u"ラブラブ"}},
      {"金銭運", {u"絶好調", u"好調", u"やや好調", u"不調", u"絶不調", u"どん底"}},
      {"健康運", {u"絶好調", u"好調", u"やや好調", u"不調", u"絶不調", u"どん底"}},
  }};
  return table;
}

}  // namespace zumbelo

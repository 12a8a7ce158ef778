// The slip's fixed layout: the title label, the rule under it and the font of the result column.
#pragma once

#include "platform/toolkit.h"

namespace zumbelo::slip {

inline constexpr float kRuleY = 330;                // twips below the slip's top
inline constexpr float kTitleTopPx = 8;             // the title's top during a draw, in pixels
inline constexpr float kColumnTopPx = 32;           // the first character's top, in pixels
inline constexpr const char* kMeasureGlyph = "あ";  // every row is measured by this character

inline platform::FontSpec TextFont() {
  return {"ＭＳ ゴシック", 9, false, 128};
}

inline platform::LabelSpec TitleLabelDesign() {
  platform::LabelSpec label;
  label.name = "Label1";
  label.caption = "Label1";
  label.rect = {0, 0, 630, 240};
  label.font = {"ＭＳ ゴシック", 6.75, false, 128};
  label.centred = true;
  label.transparent = true;
  return label;
}

// The outline clips the rule to the slip's width.
inline platform::LineSpec RuleDesign() {
  platform::LineSpec line;
  line.name = "Line1";
  line.x1 = 0;
  line.y1 = kRuleY;
  line.x2 = 1530;
  line.y2 = kRuleY;
  return line;
}

}  // namespace zumbelo::slip

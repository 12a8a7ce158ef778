#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scene.h"
#include "charm/frm_menu.h"
#include "draw_session.h"
#include "support/trace_json.h"

namespace zumbelo {
namespace {

using test::DrawSession;

struct ColumnCase {
  const char* name;
  std::string tpp;
  std::string glyph;  // width and height of "あ" in twips
  std::u16string text;
  std::vector<std::string> printed;  // one UTF-16 unit each; empty: not compared
  float x;
  float rowHeight;
  float firstY;
};

void PrintTo(const ColumnCase& c, std::ostream* os) {
  *os << c.name;
}

class ColumnTest : public ::testing::TestWithParam<ColumnCase> {};

// One unit a row, every row at the same x and spaced by the height of "あ", whatever is printed.
TEST_P(ColumnTest, PrintsOneRowPerUnitAtOneX) {
  const ColumnCase& c = GetParam();
  DrawSession d({"--tpp", c.tpp, "--glyph", c.glyph});
  d.scene().frmMenu().PutChar(c.text);
  const auto& printed = d.sim().findWindow("frmDish")->printed();
  ASSERT_EQ(printed.size(), c.text.size());
  for (std::size_t i = 0; i < printed.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_EQ(printed[i].x, c.x);
    EXPECT_EQ(printed[i].y, static_cast<float>(static_cast<double>(i) * c.rowHeight + c.firstY));
    if (!c.printed.empty()) {
      EXPECT_EQ(printed[i].text, c.printed[i]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Columns, ColumnTest,
    ::testing::Values(
        ColumnCase{"OneCharacter", "15", "180,180", u"吉", {"吉"}, 225, 180, 480},
        ColumnCase{"TwoCharacters", "15", "180,180", u"大吉", {"大", "吉"}, 225, 180, 480},
        ColumnCase{"SixCharacters",
                   "15",
                   "180,180",
                   u"告白されそう",
                   {"告", "白", "さ", "れ", "そ", "う"},
                   225,
                   180,
                   480},
        // Narrow characters sit in the same column: only "あ" is measured.
        ColumnCase{"NarrowCharacters", "15", "180,180", u"OK", {"O", "K"}, 225, 180, 480},
        // 630 - 181 = 449 halves to 224, the fraction dropped.
        ColumnCase{"OddRemainder", "15", "181,200", u"やや好調", {"や", "や", "好", "調"}, 224, 200, 480},
        // 447 halves to 223, not to the even 224.
        ColumnCase{"OddRemainderTruncates", "15", "183,180", u"絶好調", {"絶", "好", "調"}, 223, 180, 480},
        // 449.5 rounds to 450 before halving.
        ColumnCase{"HalfTwipRemainder", "15", "180.5,190.5", u"好調", {"好", "調"}, 225, 190.5f, 480},
        // Wider than the slip: -71 halves toward zero.
        ColumnCase{"WiderThanTheSlip", "15", "701,180", u"凶", {"凶"}, -35, 180, 480},
        // The first row is 32 px down on the y axis.
        ColumnCase{"OtherPixelSize", "10,12", "180,180", u"大吉", {"大", "吉"}, 225, 180, 384},
        // A character outside the basic plane takes two units, so two rows.
        ColumnCase{"SurrogatePair", "15", "180,180", u"\U00020BB7", {}, 225, 180, 480}),
    [](const auto& info) { return std::string(info.param.name); });

class RewriteTest : public ::testing::Test {
 protected:
  void SetUp() override { d.scene().frmMenu().PutChar(u"大吉"); }
  DrawSession d{{}};
};

TEST_F(RewriteTest, EmptyTextLeavesTheSlipCleared) {
  const std::size_t mark = d.session().Lines().size();
  d.scene().frmMenu().PutChar(u"");
  const auto& slip = *d.sim().findWindow("frmDish");
  EXPECT_TRUE(slip.printed().empty());
  const auto lines = d.session().Lines();
  ASSERT_EQ(lines.size(), mark + 1);
  EXPECT_TRUE(test::Is(lines.back(), "clear", "frmDish"));
  EXPECT_TRUE(slip.autoRedraw());
  EXPECT_FALSE(slip.isVisible());
}

TEST_F(RewriteTest, NewTextReplacesTheOld) {
  d.scene().frmMenu().PutChar(u"凶");
  const auto& printed = d.sim().findWindow("frmDish")->printed();
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].text, "凶");
  EXPECT_EQ(printed[0].y, 480);
  // The title and the rule are controls, not drawing: clearing leaves them.
  EXPECT_EQ(d.sim().findWindow("frmDish")->labels().size(), 1u);
  EXPECT_EQ(d.sim().findWindow("frmDish")->lines().size(), 1u);
}

}  // namespace
}  // namespace zumbelo

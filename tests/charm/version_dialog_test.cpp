/*
 * Runs scripted sessions against the simulated platform and checks the version dialog from opening
 * to closing, then the program's exit from the same menu. The layout tests share a fixture that
 * stops with the dialog still open, so they read its window properties, images, button, labels and
 * lines directly. The closing and exit tests run whole scripts and judge them by the trace lines
 * the session records, where both the count and the order of operations matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scene.h"
#include "charm/frm_version.h"
#include "shapes/pictures/pictures.h"
#include "support/sim_session.h"

namespace zumbelo {
namespace {

using platform::sim::SimWindow;
using test::HasOp;
using test::SimSession;

// Is yields a bool, so each matching line adds 1 and the others add 0.
std::size_t CountOf(const std::vector<std::string>& lines, const std::string& op, const std::string& win) {
  std::size_t n = 0;
  for (const std::string& line : lines) n += test::Is(line, op, win);
  return n;
}

// Opens the dialog and leaves it open: the script ends inside its modal loop.
class OpenDialog : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests may dereference dialog
  // without checking it again.
  void SetUp() override {
    session.Run();
    dialog = session.sim().findWindow("frm_Version");
    ASSERT_NE(dialog, nullptr);
  }
  SimSession session{{"press:2", "pick:mver"}};
  // Points at a window found through session's simulator, so it is only good while session lives.
  const SimWindow* dialog = nullptr;
};

TEST_F(OpenDialog, IsAFixedCentredModalDialog) {
  const auto& props = dialog->props();
  EXPECT_EQ(props.caption, "バージョン情報");
  EXPECT_EQ(props.frame, platform::WindowFrame::FixedDialog);
  EXPECT_TRUE(props.centredOnScreen);
  // In twips, at 15 to the pixel: 3945 by 1125 is 263 by 75 pixels.
  EXPECT_EQ(props.design.width, 3945);
  EXPECT_EQ(props.design.height, 1125);
  // Compares addresses: the dialog must use the shared icon object itself, and an equal copy would
  // fail.
  EXPECT_EQ(props.icon, &ProgramIcon());
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(CountOf(session.Lines(), "modal", "frm_Version"), 1u);
}

TEST_F(OpenDialog, HasTheIconAndTheDefaultOkButton) {
  ASSERT_EQ(dialog->images().size(), 1u);
  EXPECT_EQ(dialog->images()[0].name, "Image1");
  EXPECT_EQ(dialog->images()[0].rect, (platform::TwipsRect{180, 210, 480, 480}));
  EXPECT_EQ(dialog->images()[0].picture, &ProgramIcon());

  ASSERT_EQ(dialog->buttons().size(), 1u);
  const auto& ok = dialog->buttons()[0];
  EXPECT_EQ(ok.name, "Command1");
  EXPECT_EQ(ok.caption, "OK");
  EXPECT_EQ(ok.rect, (platform::TwipsRect{3075, 120, 795, 345}));
  EXPECT_TRUE(ok.isDefault);
  EXPECT_TRUE(ok.isCancel);  // a dialog with no other way out closes on Escape
}

TEST_F(OpenDialog, HasTheThreeLabels) {
  using Font = decltype(dialog->props().font);
  struct Row {
    std::string name;
    platform::TwipsRect rect;
    Font font;
  };
  const std::vector<Row> rows{
      {"Label3", {870, 180, 2220, 285}, Font{"ＭＳ Ｐ明朝", 11.25, true, 128}},
      {"Label2(1)", {1515, 525, 1515, 285}, Font{"Times New Roman", 9.75, true, 0}},
      {"Label1", {780, 930, 2775, 225}, dialog->props().font},  // the dialog's own font
  };
  const auto& labels = dialog->labels();
  ASSERT_EQ(labels.size(), rows.size());
  // Labels are looked up by name, so their order is free; the size check above rules out extras.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto it = std::find_if(labels.begin(), labels.end(), [&](const auto& l) { return l.name == row.name; });
    ASSERT_NE(it, labels.end());
    EXPECT_EQ(it->rect, row.rect);
    EXPECT_EQ(it->font, row.font);
    EXPECT_FALSE(it->centred);
    EXPECT_FALSE(it->transparent);
  }
  // Dereferences the search result unchecked, which holds because the loop above has already
  // asserted that every name asked for here exists.
  auto caption = [&](const std::string& name) {
    return std::find_if(labels.begin(), labels.end(), [&](const auto& l) { return l.name == name; })->caption;
  };
  EXPECT_EQ(caption("Label3"), "Zumbelo");
  EXPECT_EQ(caption("Label2(1)"), "Version 1.0.0");
  const std::string notice = caption("Label1");
  EXPECT_NE(notice.find("Zumbelo"), std::string::npos) << notice;
  EXPECT_EQ(notice.find('\n'), std::string::npos) << notice;
}

// Light, dark, light: an etched rule whose ends lie beyond both edges of the dialog.
TEST_F(OpenDialog, DrawsTheEtchedRule) {
  struct Row {
    std::string name;
    float x1, y;
    int width;
    bool white;
  };
  // At 15 twips to the pixel, 885 lies one pixel below 870, which sets the dark line against the
  // light ones.
  const std::vector<Row> rows{
      {"Line1(2)", -135, 870, 1, true}, {"Line1(3)", -45, 885, 2, false}, {"Line1(4)", -60, 870, 1, true}};
  const auto& lines = dialog->lines();
  ASSERT_EQ(lines.size(), rows.size());
  // Unlike the labels, the lines are compared by position, so their order counts too.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(lines[i].name, rows[i].name);
    EXPECT_EQ(lines[i].x1, rows[i].x1);
    EXPECT_EQ(lines[i].y1, rows[i].y);
    EXPECT_EQ(lines[i].x2, 10330);
    EXPECT_EQ(lines[i].y2, rows[i].y);
    EXPECT_EQ(lines[i].width, rows[i].width);
    EXPECT_EQ(lines[i].defaultColor, !rows[i].white);
    if (rows[i].white) {
      EXPECT_EQ(lines[i].color, (platform::Rgb{255, 255, 255}));
    }
  }
}

class DialogCloseTest : public ::testing::TestWithParam<std::string> {};

// Whichever key closes the dialog, the trace must show a click: Enter and Escape are expected to
// act through the one button.
TEST_P(DialogCloseTest, UnloadsAndTheNextOpeningLoadsAfresh) {
  const std::string& key = GetParam();
  SimSession session({"press:2", "pick:mver", key, "press:2", "pick:mver", key});
  session.Run();
  const auto lines = session.Lines();
  EXPECT_EQ(CountOf(lines, "click", "frm_Version"), 2u);
  EXPECT_EQ(CountOf(lines, "load", "frm_Version"), 2u);
  EXPECT_EQ(CountOf(lines, "unload", "frm_Version"), 2u);
  EXPECT_EQ(CountOf(lines, "dialog-closed", "frm_Version"), 2u);
  EXPECT_EQ(session.Lines("skipped").size(), 0u);
  // Each opening is unloaded before the next loads.
  std::vector<std::string> order;
  // The counts alone would also accept load, load, unload, unload; collecting the sequence rules
  // that out.
  for (const std::string& line : lines)
    if (test::WinOf(line) == "frm_Version" && (HasOp(line, "load") || HasOp(line, "unload")))
      order.push_back(HasOp(line, "load") ? "load" : "unload");
  EXPECT_EQ(order, (std::vector<std::string>{"load", "unload", "load", "unload"}));
  EXPECT_EQ(session.sim().findWindow("frm_Version"), nullptr);
  EXPECT_FALSE(session.scene().frm_Version().IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogCloseTest, ::testing::Values("ok", "enter", "escape"));

class ExitTest : public ::testing::TestWithParam<int> {};

// The parameter is the drag setting before the start. Running with both 0 and 1 catches an exit
// that writes a fixed value instead of the one it found.
TEST_P(ExitTest, EndsTheProcessWithTheDragSettingRestored) {
  const std::string before = std::to_string(GetParam());
  // The last press and dismiss come after the exit on purpose: had they been handled, a second
  // popup would appear in the trace.
  SimSession session({"--drag-full-windows", before, "press:2", "pick:mend", "press:2", "dismiss"});
  session.Run();
  const auto lines = session.Lines();
  EXPECT_TRUE(HasOp(lines.back(), "exit"));
  EXPECT_EQ(session.sim().dragFullWindows(), GetParam());
  const auto spi = session.Lines("spi");
  ASSERT_EQ(spi.size(), 3u);
  EXPECT_TRUE(test::HasFields(spi.back(), {{"action", "set"}, {"value", GetParam()}})) << spi.back();
  EXPECT_EQ(session.Lines("popup").size(), 1u);  // nothing ran after the exit
}

INSTANTIATE_TEST_SUITE_P(Before, ExitTest, ::testing::Values(0, 1));

}  // namespace
}  // namespace zumbelo

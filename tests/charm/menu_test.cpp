#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scene.h"
#include "charm/frm_menu.h"
#include "fortune/categories.h"
#include "support/sim_session.h"

namespace zumbelo {
namespace {

using platform::MenuItem;
using platform::MenuItemKind;
using test::SimSession;

struct MenuRow {
  int depth;  // 0: an item of the popup itself, 1: an item of its submenu
  std::string name;
  int index;
  std::string caption;
  MenuItemKind kind;
  friend bool operator==(const MenuRow&, const MenuRow&) = default;
};

// GoogleTest finds this overload by the argument's type and prints differing rows as text instead
// of raw bytes.
void PrintTo(const MenuRow& r, std::ostream* os) {
  *os << r.depth << " " << r.name << "(" << r.index << ") \"" << r.caption << "\" kind "
      << static_cast<int>(r.kind);
}

// The popup's items, top to bottom, with the submenu's items under their parent: one for each row of the
// category table (whose titles the fortune tests check), in its order.
const std::vector<MenuRow> kMenu = [] {
  std::vector<MenuRow> rows{{0, "mURANAI", -1, "何を占うの？", MenuItemKind::Submenu}};
  for (int i = 0; i < kCategoryCount; ++i)
    rows.push_back(
        {1, "gogo", i, std::string(Categories()[static_cast<std::size_t>(i)].title), MenuItemKind::Command});
  rows.insert(rows.end(), {{0, "sep003", -1, "-", MenuItemKind::Separator},
                           {0, "mver", -1, "バージョン情報", MenuItemKind::Command},
                           {0, "sep001", -1, "-", MenuItemKind::Separator},
                           {0, "mend", -1, "終了", MenuItemKind::Command}});
  return rows;
}();

// Pushes each child before its own children, which gives the order of kMenu: mURANAI at depth 0,
// its five items at depth 1, then sep003 at depth 0 again. The item passed in gets no row, so the
// caller checks the root itself.
void Flatten(const MenuItem& item, int depth, std::vector<MenuRow>& rows) {
  for (const MenuItem& child : item.children) {
    rows.push_back({depth, child.name, child.index, child.caption, child.kind});
    Flatten(child, depth + 1, rows);
  }
}

TEST(Menu, TreeMatchesTheTable) {
  SimSession session({});
  session.Start();
  const MenuItem& root = session.scene().frmMenu().mpop();
  EXPECT_EQ(root.name, "mpop");
  EXPECT_EQ(root.caption, "mpop");
  std::vector<MenuRow> rows;
  Flatten(root, 0, rows);
  EXPECT_EQ(rows, kMenu);
}

// The draw takes its title from the item it finds; an index no item has must find nothing.
TEST(Menu, FindsEachItemByNameAndIndexOnly) {
  SimSession session({});
  session.Start();
  const frmMenu& menu = session.scene().frmMenu();
  for (const MenuRow& row : kMenu) {
    const MenuItem* item = menu.FindItem(row.name, row.index);
    ASSERT_NE(item, nullptr) << row.name << "(" << row.index << ")";
    EXPECT_EQ(item->caption, row.caption);
  }
  EXPECT_EQ(menu.FindItem("gogo", kCategoryCount), nullptr);
  EXPECT_EQ(menu.FindItem("gogo", -1), nullptr);
  EXPECT_EQ(menu.FindItem("mver", 0), nullptr);
}

TEST(Menu, PopupShowsTheRootsItemsAndTheHolderStaysHidden) {
  SimSession session({"press:2", "dismiss", "press:4", "dismiss"});
  session.Run();
  const auto popups = session.Lines("popup");
  ASSERT_EQ(popups.size(), 2u);
  std::vector<std::string> items;
  for (const MenuRow& row : kMenu)
    items.push_back(row.index < 0 ? row.name : row.name + "(" + std::to_string(row.index) + ")");
  for (const std::string& line : popups) EXPECT_EQ(test::Record(line)["items"], items) << line;
  // Loaded at the first popup, kept for the second, never shown.
  int loads = 0;
  for (const std::string& line : session.Lines("load")) loads += test::WinOf(line) == "frmMenu";
  EXPECT_EQ(loads, 1);
  const auto* holder = session.sim().findWindow("frmMenu");
  ASSERT_NE(holder, nullptr);
  EXPECT_FALSE(holder->isVisible());
}

}  // namespace
}  // namespace zumbelo

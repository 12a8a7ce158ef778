/*
 * Assembles the popup menu as a tree of items and lists its commands by walking that same tree, so
 * the names follow any change to the menu.
 */
#include "charm/popup_menu_tree.h"

#include <string>
#include <utility>

#include "fortune/categories.h"

namespace zumbelo {

namespace {

using platform::MenuItem;
using platform::MenuItemKind;

MenuItem Command(std::string name, int index, std::string caption) {
  return {std::move(name), index, std::move(caption), MenuItemKind::Command, {}};
}

MenuItem Separator(std::string name) {
  return {std::move(name), -1, "-", MenuItemKind::Separator, {}};
}

// Walks parent before children, which gives display order; submenus and separators add no name
// themselves.
void AddCommandNames(const MenuItem& item, std::vector<std::string>& names) {
  if (item.kind == MenuItemKind::Command) names.push_back(item.qualifiedName());
  for (const MenuItem& child : item.children) AddCommandNames(child, names);
}

}  // namespace

MenuItem PopupMenuTree() {
  MenuItem divine{"mURANAI", -1, "何を占うの？", MenuItemKind::Submenu, {}};
  // The index doubles as the category number: frmMenu::Click passes it on to RunDraw, so picking
  // "gogo" 2 draws for kLoveCategory.
  for (int i = 0; i < kCategoryCount; ++i)
    divine.children.push_back(
        Command("gogo", i, std::string(Categories()[static_cast<std::size_t>(i)].title)));
  MenuItem root{"mpop", -1, "mpop", MenuItemKind::Submenu, {}};
  // The list copies `divine`, so its children must already be filled in.
  root.children = {divine, Separator("sep003"), Command("mver", -1, "バージョン情報"), Separator("sep001"),
                   Command("mend", -1, "終了")};
  return root;
}

std::vector<std::string> MenuCommandNames() {
  std::vector<std::string> names;
  AddCommandNames(PopupMenuTree(), names);
  return names;
}

}  // namespace zumbelo

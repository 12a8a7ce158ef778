// The popup menu's items, as the charm's menu holder keeps them.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace zumbelo {

// The menu tree; its root is never displayed, its items form the popup.
platform::MenuItem PopupMenuTree();

// The qualified names of the tree's commands, in the order the menu shows them: one "gogo(N)" for each
// category of the category table, then "mver" and "mend". What a scripted pick may choose.
std::vector<std::string> MenuCommandNames();

}  // namespace zumbelo

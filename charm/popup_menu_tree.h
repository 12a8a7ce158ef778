// The popup menu's items, as the charm's menu holder keeps them.
#pragma once

#include "platform/types.h"

namespace zumbelo {

// The menu tree; its root is never displayed, its items form the popup.
platform::MenuItem PopupMenuTree();

}  // namespace zumbelo

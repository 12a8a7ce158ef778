// The popup menu on Qt: a QMenu tree built from the program's menu tree and run until it closes.
//
// Implemented:
// - submenus and separators, each submenu in the menu's font (a popup child does not inherit it)
// - at the mouse pointer, or from the keyboard at a place given, its first item chosen as the Down key
//   chooses it, so that the arrows, Return and Escape go on from there
// - an item picks itself when it is triggered, whether by a click, by Return or by assistive
//   technology's press; that press triggers the item without closing the menu or setting what exec()
//   returns, so the menu closes here the way a click closes it
#pragma once

#include <QFont>
#include <QPoint>
#include <optional>

#include "platform/types.h"

namespace zumbelo::platform::qt {

// Shows the items of `root` at the pointer, or at `fromKeyboardAt` (logical pixels of the desktop) with
// the first item chosen; gives the item picked, or nullptr when the menu was dismissed.
const MenuItem* RunPopupMenu(const MenuItem& root, const QFont& font, std::optional<QPoint> fromKeyboardAt);

}  // namespace zumbelo::platform::qt

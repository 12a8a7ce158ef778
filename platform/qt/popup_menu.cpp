#include "platform/qt/popup_menu.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

namespace zumbelo::platform::qt {

namespace {

// Builds the items into `menu`; each command, once triggered, becomes `picked` and closes the menu.
void AddItems(QMenu& top, QMenu& menu, const std::vector<MenuItem>& items, const MenuItem*& picked) {
  for (const MenuItem& item : items) {
    switch (item.kind) {
      case MenuItemKind::Separator:
        menu.addSeparator();
        break;
      case MenuItemKind::Submenu: {
        QMenu* submenu = menu.addMenu(QString::fromStdString(item.caption));
        submenu->setFont(menu.font());  // a popup child does not inherit it
        AddItems(top, *submenu, item.children, picked);
        break;
      }
      case MenuItemKind::Command: {
        QAction* action = menu.addAction(QString::fromStdString(item.caption));
        QObject::connect(action, &QAction::triggered, &top, [&top, &picked, chosen = &item] {
          if (picked != nullptr) return;
          picked = chosen;
          for (QMenu* submenu : top.findChildren<QMenu*>()) submenu->hide();
          top.hide();
        });
        break;
      }
    }
  }
}

}  // namespace

const MenuItem* RunPopupMenu(const MenuItem& root, const QFont& font, std::optional<QPoint> fromKeyboardAt) {
  QMenu menu;
  menu.setFont(font);
  const MenuItem* picked = nullptr;
  AddItems(menu, menu, root.children, picked);
  if (fromKeyboardAt) {
    // Once the menu runs: the Down key with nothing chosen yet chooses the first item, and only that,
    // where choosing it otherwise would open its submenu too.
    QTimer::singleShot(0, &menu, [&menu] {
      QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
      QCoreApplication::sendEvent(&menu, &down);
    });
  }
  menu.exec(fromKeyboardAt.value_or(QCursor::pos()));
  return picked;
}

}  // namespace zumbelo::platform::qt

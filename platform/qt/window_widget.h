// The Qt widget behind a dialog: it paints and forwards the events the core hears about.
#pragma once

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/dialog_window.h"

namespace zumbelo::platform::qt {

// The owner may be destroyed before its widget, which Qt deletes later; the widget is then cut off
// and ignores whatever still reaches it.
class WindowLink {
 public:
  explicit WindowLink(DialogWindow& owner) : owner_(&owner) {}
  virtual ~WindowLink() = default;
  void detach() { owner_ = nullptr; }

 protected:
  DialogWindow* owner_;
};

template <class Base>
class WindowWidget final : public Base, public WindowLink {
 public:
  explicit WindowWidget(DialogWindow& owner) : WindowLink(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (owner_ == nullptr) return;
    QPainter painter(this);
    owner_->paint(painter);
  }
  // The window stays; the core decides whether it goes.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (owner_ != nullptr) owner_->closeRequested();
  }
  // None of the program's windows has a taskbar entry, so nothing could bring a minimised one back: a
  // modal dialog minimised by the window manager would leave the program stuck. It comes straight back;
  // a hidden window that the window manager calls minimised (icewm does, for a window shown and hidden
  // at once) stays hidden.
  void changeEvent(QEvent* event) override {
    Base::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && this->isMinimized() && this->isVisible()) {
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (this->isVisible()) this->showNormal();
          },
          Qt::QueuedConnection);
    }
  }
  // A dialog would hide itself on Escape behind the core's back: Escape presses its cancel button.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      event->accept();
      if (owner_ != nullptr) owner_->escapePressed();
      return;
    }
    Base::keyPressEvent(event);
  }
};

}  // namespace zumbelo::platform::qt

// A dialog of the program (the version dialog) on Qt Widgets: Qt does this well, and nothing of it
// moves during a draw.
//
// Implemented:
// - a QDialog with a fixed size, a caption and a close box only (platform/x11/connection.h for
//   openbox), out of the taskbar through _NET_WM_STATE, centred on the screen, frame and all, when
//   first shown; Enter presses the default button, Escape the cancel button (and nothing without
//   one), the close box asks the core; a
//   dialog the window manager minimises comes back at once (without a taskbar entry nothing else could)
// - on a monitor of another scale (Qt's per-screen device pixel ratio) it keeps its logical size
// - what it shows is window_painting.h's, painted by Qt; labels are QLabels (qt_controls.h), buttons
//   QPushButtons
// - modal shows run a nested QEventLoop with the dialog application-modal, until endModal
// - destroying the window hides it at once and lets Qt delete the widget later, so the core may destroy
//   a window from inside that window's own events
#pragma once

#include <QEventLoop>
#include <QFont>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "platform/qt/backend_window.h"
#include "platform/qt/qt_objects.h"
#include "platform/qt/window_painting.h"

class QPainter;

namespace zumbelo::platform::qt {

class QtPlatform;
class WindowLink;

class DialogWindow final : public BackendWindow {
 public:
  DialogWindow(QtPlatform& platform, const WindowSpec& props, WindowEvents& events);
  ~DialogWindow() override;
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  NativeHandle handle() const override { return handle_; }
  void setGeometry(const TwipsRect& rect) override;
  float innerWidth() const override;

  void show() override;
  void hide() override;
  bool isVisible() const override;
  void showModal() override;
  void endModal() override;

  void setPicture(const Picture& picture) override;
  void setBackColor(Rgb color) override;
  void setAutoRedraw(bool) override {}  // printed text always persists
  void clearDrawing() override;
  float textWidth(std::string_view text) override;
  float textHeight(std::string_view text) override;
  void print(float x, float y, std::string_view text) override;

  std::unique_ptr<NativeLabel> addLabel(const LabelSpec& props) override;
  void addLine(const LineSpec& props) override;
  void addImage(const ImageSpec& props) override;
  void addButton(const ButtonSpec& props, std::function<void()> onClick) override;
  std::unique_ptr<NativeTimer> addTimer(std::function<void()> onTick) override;
  // Qt's own accessibility reads a dialog: nothing to tell it.
  void announce(std::string_view) override {}

  WindowEvents& events() const override { return events_; }
  void makeTopmost() override;
  void setOutline(const std::vector<Rect32>& rects) override;
  void clearOutline() override;

  QWidget& widget() const { return *widget_; }

  // Called by the widget.
  void paint(QPainter& painter);
  void closeRequested();
  void escapePressed();

 private:
  void changed(bool repaint);
  // On a monitor of another scale: outline and size again, in that monitor's pixels.
  void followScreen();

  QtPlatform& platform_;
  WindowEvents& events_;
  std::unique_ptr<QWidget, DeleteLater> widget_;
  WindowLink* link_ = nullptr;  // the widget's side of the link, cut on destruction
  NativeHandle handle_ = 0;
  bool centrePending_ = false;
  bool topmost_ = false;
  QSize size_;  // as the program set it, in logical pixels
  QMetaObject::Connection screenWatch_;
  QFont font_;
  WindowPainting painting_;
  bool modalActive_ = false;
  bool modalEnded_ = false;
  QEventLoop* modalLoop_ = nullptr;
  QPointer<QPushButton> cancelButton_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zumbelo::platform::qt

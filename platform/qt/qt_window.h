// One top-level window of the program on Qt Widgets.
//
// Implemented:
// - borderless windows: a QWidget with Qt::FramelessWindowHint | Qt::Tool, kept out of the taskbar
//   through _NET_WM_STATE; shown without taking the focus; disabled ones let input pass through
// - dialogs: a QDialog with a fixed size, a caption and a close box only (x11_session.h for openbox),
//   centred on the screen, frame and all, when first shown; Enter presses the default button, Escape does
//   nothing, the close box asks the core; a window the window manager minimises comes back at once (without a
//   taskbar entry nothing else could bring it back)
// - the X window is made when the window is first shown, or at the program's first idle moment, whichever
//   comes first: the windows loaded before the first one shows cost its start nothing; the handle is a
//   number of the backend's own, the same before and after
// - geometry in twips, rounded to pixels; the moves of a shown window wait for the next pump, sleep or
//   idle moment (QtPlatform::flushGeometry), so that the moves a handler makes reach the screen as one
// - unmanaged windows bypass the window manager (override-redirect on X11) and are raised when shown;
//   under a window manager that places windows where it likes (compositor_behaviour.h) all borderless ones
//   do; the server's echo of their moves and states is spared Qt (own_echo_filter.h)
// - on a monitor of another scale (Qt's per-screen device pixel ratio) a window keeps its logical size
//   and outline, whether the program or the window manager moved it there
// - painted before they are first seen: the rendered window becomes its X background just before it is
//   mapped (x11_session.h), so the server shows it from the first frame
// - a background colour that the opaque picture covers whole changes no pixel and repaints nothing
// - an unmanaged window without controls is not painted by Qt at all until it changes (its updates are
//   off meanwhile): its X background already shows it, and the server paints that itself at every
//   expose (a burst's first frame would otherwise wait for every spark's paint and a new shared-memory
//   buffer each); a window manager may wait for a managed window's paint, so those keep Qt's
// - topmost through _NET_WM_STATE_ABOVE (x11_session.h); outlines through setMask, which
//   becomes the X bounding shape; under a compositor, which may show X windows whole, shape or not
//   (compositor_behaviour.h), borderless windows also have an alpha channel, clear outside the outline
// - background colour, then the picture unscaled at the top-left, then the persistent drawing, then
//   image and line controls; printed text is drawn into an off-screen image that survives hiding,
//   showing and repaints (also with persistent drawing switched off: nothing printed is ever lost)
// - text measured and printed in the window's font, converted to twips
// - modal shows run a nested QEventLoop with the window application-modal, until endModal
// - destroying the window hides it at once and lets Qt delete the widget later, so the core may
//   destroy a window from inside that window's own events
#pragma once

#include <QColor>
#include <QEventLoop>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "platform/qt/qt_objects.h"
#include "platform/toolkit.h"

class QPainter;

namespace zumbelo::platform::qt {

class QtPlatform;
class WindowLink;

class QtWindow final : public NativeWindow {
 public:
  QtWindow(QtPlatform& platform, const WindowSpec& props, WindowEvents& events);
  ~QtWindow() override;
  QtWindow(const QtWindow&) = delete;
  QtWindow& operator=(const QtWindow&) = delete;

  NativeHandle handle() const override { return handle_; }
  // Gives the window its X window (Qt's native window) now, if it has none yet.
  void ensureNative();
  void setGeometry(const TwipsRect& rect) override;
  float innerWidth() const override;

  void show() override;
  void hide() override;
  bool isVisible() const override;
  // Whether no window manager handles this window (override-redirect on X11).
  bool unmanaged() const { return unmanaged_; }
  // Whether no window manager handles this window and Qt already holds `reported` (device pixels) as
  // its geometry.
  bool holdsUnmanagedGeometry(const QRect& reported) const;
  void showModal() override;
  void endModal() override;

  void setPicture(const Picture& picture) override;
  void setBackColor(Rgb color) override;

  // Printed text always persists here, so there is nothing to switch.
  void setAutoRedraw(bool) override {}
  void clearDrawing() override;
  float textWidth(std::string_view text) override;
  float textHeight(std::string_view text) override;
  void print(float x, float y, std::string_view text) override;

  std::unique_ptr<NativeLabel> addLabel(const LabelSpec& props) override;
  void addLine(const LineSpec& props) override;
  void addImage(const ImageSpec& props) override;
  void addButton(const ButtonSpec& props, std::function<void()> onClick) override;
  std::unique_ptr<NativeTimer> addTimer(std::function<void()> onTick) override;

  // Used by the platform's system calls.
  QWidget& widget() const { return *widget_; }
  WindowEvents& events() const { return events_; }
  void makeTopmost();
  bool topmost() const { return topmost_; }
  // Cuts the window to the union of the rectangles (pixels); no rectangles hide the whole window.
  void setOutline(const std::vector<Rect32>& rects);
  void clearOutline();

  // Sends a move held back since the last pump.
  void flushGeometry();

  // Called by the widget.
  void paint(QPainter& painter);
  // `at`: where the press was, logical pixels of the virtual desktop.
  void mousePressed(Qt::MouseButton button, QPoint at);
  void closeRequested();

 private:
  struct Image {
    QRect rect;
    QImage image;
  };

  // Something paint() draws has changed: repaint, and the X background is out of date.
  void changed();
  // The X background no longer shows the window as it is: Qt paints it again.
  void backgroundOutOfDate();
  void fitDrawing();
  bool pictureCoversWindow() const;
  void paintBeforeShow();
  // On a monitor of another scale: outline and size again, in that monitor's pixels.
  void followScreen();

  QtPlatform& platform_;
  WindowEvents& events_;
  std::unique_ptr<QWidget, DeleteLater> widget_;
  WindowLink* link_ = nullptr;  // the widget's side of the link, cut on destruction
  NativeHandle handle_ = 0;
  WId nativeId_ = 0;  // none until first shown or the first idle moment
  bool dialog_ = false;
  bool centrePending_ = false;
  bool topmost_ = false;
  bool unmanaged_ = false;
  bool translucent_ = false;  // an alpha channel, clear outside the outline
  std::optional<QPoint> pendingMove_;
  QSize size_;  // as the program set it, in logical pixels
  QMetaObject::Connection screenWatch_;
  QFont font_;
  QColor backColor_;
  QImage picture_;
  QImage drawing_;
  std::vector<LineSpec> lines_;
  std::vector<Image> images_;
  bool modalActive_ = false;
  bool modalEnded_ = false;
  QEventLoop* modalLoop_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zumbelo::platform::qt

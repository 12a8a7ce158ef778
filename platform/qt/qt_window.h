// One top-level window of the program, of two kinds that differ only where they must:
// - borderless (the scene's windows): an X window of its own (platform/x11/window.h) that Qt never
//   sees, placed at the scene's scale (the monitor that holds the charm); override-redirect when
//   unmanaged or where the program places windows itself (desktop_behaviour.h); what it shows, labels
//   included, is drawn with QPainter at the device's resolution and becomes its X background when it
//   has changed, before it is mapped and at the next pump, sleep or idle moment; its outline is the X
//   shape, and under a compositor transparent pixels as well; a minimised one comes back
// - dialog (the version dialog): a QDialog, which Qt does well: a caption and a close box only, a fixed
//   size kept on a monitor of another scale, centred on the screen, frame and all, when first shown;
//   labels are QLabels, buttons QPushButtons; Enter presses the default button, Escape does nothing;
//   a minimised one comes back at once (without a taskbar entry nothing else could)
// Both: geometry in twips; out of the taskbar; what it shows is window_painting.h's; modal shows run a
// nested event loop until endModal; presses and close requests reach the core from the event loop;
// the core may destroy a window from inside its own events.
#pragma once

#include <QDialog>
#include <QEventLoop>
#include <QFont>
#include <QImage>
#include <memory>
#include <optional>
#include <vector>

#include "platform/qt/qt_objects.h"
#include "platform/qt/window_painting.h"
#include "platform/toolkit.h"
#include "platform/x11/events.h"
#include "platform/x11/window.h"

namespace zumbelo::platform::qt {

class QtPlatform;

// A label drawn into a borderless window's picture.
struct LabelState {
  QString caption;
  QRect rect;  // client pixels, as the core placed it
  QFont font;
  bool centred = false;
  bool transparent = false;
};

class QtWindow final : public NativeWindow, private x11::WindowInput {
 public:
  QtWindow(QtPlatform& platform, const WindowSpec& props, WindowEvents& events);
  ~QtWindow() override;
  QtWindow(const QtWindow&) = delete;
  QtWindow& operator=(const QtWindow&) = delete;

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
  // A borderless window has none.
  void addButton(const ButtonSpec& props, std::function<void()> onClick) override;
  std::unique_ptr<NativeTimer> addTimer(std::function<void()> onTick) override;

  // Used by the platform.
  WindowEvents& events() const { return events_; }
  bool isDialog() const { return dialog_ != nullptr; }
  void makeTopmost();
  bool topmost() const { return topmost_; }
  // Cuts a borderless window to the rectangles (logical window pixels; none hides all of it), or
  // (nothing) makes it whole again; false for a dialog, which keeps its frame's rectangle.
  bool setOutline(std::optional<std::vector<Rect32>> rects);
  const std::optional<std::vector<Rect32>>& outline() const { return outline_; }
  // Expires when the window goes: a nested loop that outlives it can tell.
  std::weak_ptr<bool> lifetime() const { return alive_; }
  const QRect& logicalGeometry() const { return logical_; }
  const QFont& font() const { return font_; }
  QRect clientPixels(const TwipsRect& rect) const;
  // Something the window shows changed.
  void changed();

  // A borderless window's, used by the platform and the move loop.
  x11::Window& xWindow() { return *x_; }
  bool managed() const { return !x_ || !x_->overrideRedirect(); }
  bool takesInput() const { return takesInput_; }
  // Sends the picture when what the window shows has changed since it was last sent.
  void sendPicture();
  // The scene's scale or screen changed: place, size, outline and picture follow.
  void rescale();
  // From here on a managed borderless window is unmanaged: its X window is made anew, override-redirect,
  // where the program had it, and shown if it showed.
  void leaveManager();
  // Moves the window to a place in X's pixels (the program's own move of a window the user drags).
  void moveNative(QPoint at);
  // The system moved the window here (logical pixels, and X's): its place in twips follows, from the
  // screen.
  void movedTo(QPoint at, QPoint native);
  // The picture as it goes to the X server.
  QImage render() const;
  // What the window's X events reach.
  x11::WindowInput& input() { return *this; }

  // A dialog's.
  QDialog& widget() const { return *dialog_; }
  void paint(QPainter& painter) const;

 private:
  void onButtonPress(int button, x11::Point root) override;
  void onButtonRelease(int) override {}
  void onCloseRequest() override;
  void onUnmapped() override;
  void onManagerActed() override;
  // Runs `action` from the event loop, if the window is still there then.
  void later(std::function<void()> action) const;
  void place();
  void applyOutline();
  void showDialog();
  // A dialog moved onto a monitor of another scale keeps its size in logical pixels.
  void followScreen();
  QSize logicalSize() const { return logical_.size(); }
  qreal scale() const;

  QtPlatform& platform_;
  WindowEvents& events_;
  x11::WindowOptions options_;  // borderless: how its X window is made
  std::optional<x11::Window> x_;
  std::unique_ptr<QDialog, DeleteLater> dialog_;  // dialog
  NativeHandle handle_ = 0;
  TwipsRect rect_;
  QRect logical_;  // logical pixels of the virtual desktop
  qreal scale_ = 1;
  bool topmost_ = false;
  bool takesInput_ = true;
  bool centrePending_ = false;
  bool pictureOutOfDate_ = true;
  std::optional<std::vector<Rect32>> outline_;  // logical window pixels
  QFont font_;
  WindowPainting painting_;
  std::vector<std::shared_ptr<LabelState>> labels_;
  QMetaObject::Connection screenWatch_;
  std::optional<x11::FrameAnswer> frame_;  // what the window manager said before the first show
  bool modalEnded_ = true;
  QEventLoop* modalLoop_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zumbelo::platform::qt

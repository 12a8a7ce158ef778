// One top-level window of the program, of three kinds that differ only where they must:
// - borderless: an X window of its own (platform/x11/window.h), unseen by Qt, at the scene's scale,
//   its place and size sent once a frame (at the next pump, sleep or idle moment) in one request;
//   its picture, labels included, drawn with QPainter and sent as its X background when it changed;
//   its outline the X shape (and transparent pixels under a compositor); an accessible one is an
//   object in the application's accessibility tree while it shows (accessible_scene.h), its default
//   action a press, none while a modal dialog or a menu is open
// - layer: on a Wayland compositor with layer-shell, the borderless one as a layer surface of its own
//   (layer_surface.h), drawn as the borderless one is, its outline its input region
// - dialog: a QDialog with a caption and a close box, centred with its frame at its first show;
//   QLabels and QPushButtons, read by Qt's own accessibility; Escape presses the cancel button, if any
// All: twips; no taskbar entry; window_painting.h's drawing; modal shows in a nested loop; presses
// and close requests from the event loop; a minimised one comes back; destroyable from its own events.
#pragma once

#include <QDialog>
#include <QEventLoop>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <memory>
#include <optional>
#include <vector>

#include "platform/qt/accessible_scene.h"
#include "platform/qt/layer_surface.h"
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

class QtWindow final : public NativeWindow, private x11::WindowInput, private AccessibleWindowSource {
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
  void announce(std::string_view text) override;

  // Used by the platform.
  WindowEvents& events() const { return events_; }
  bool isDialog() const { return dialog_ != nullptr; }
  // One of the draw's windows, which come and go with it.
  bool unmanaged() const { return unmanaged_; }
  // How far above the floor its bottom stood when it was first shown, in logical pixels.
  std::optional<int> firstAboveFloor() const { return firstAboveFloor_; }
  void makeTopmost();
  bool topmost() const { return topmost_; }
  // Cuts a borderless window to the rectangles (logical window pixels; none hides all of it), or
  // (nothing) makes it whole again; false for a dialog, which keeps its frame's rectangle.
  bool setOutline(std::optional<std::vector<Rect32>> rects);
  const std::optional<std::vector<Rect32>>& outline() const { return outline_; }
  // Expires when the window goes: a nested loop that outlives it can tell.
  std::weak_ptr<bool> lifetime() const { return alive_; }
  const QRect& logicalGeometry() const { return logical_; }
  // Where the core put it last (or the system's move took it), in twips from the screen's corner.
  const TwipsRect& twips() const { return rect_; }
  const QFont& font() const { return font_; }
  QRect clientPixels(const TwipsRect& rect) const;
  // Something the window shows changed.
  void changed();

  // A borderless window's, used by the platform and the move loop.
  x11::Window& xWindow() { return *x_; }
  bool managed() const { return !layer_ && (!x_ || !x_->overrideRedirect()); }
  // Where a borderless or layer window stands: X's pixels, or (a layer one) logical ones.
  QRect nativeGeometry() const;
  // A layer window's surface; none for the other kinds.
  LayerSurface* layerSurface() const { return layer_.get(); }
  bool isLayer() const { return layer_ != nullptr; }
  // Sends the picture when what the window shows has changed since it was last sent.
  void sendPicture();
  // Sends the place and size it was last given, when they changed since they were last sent.
  void sendGeometry();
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
  // Escape presses the cancel button.
  void escapePressed();

 private:
  void onButtonPress(int button, x11::Point root) override;
  // A press on a borderless or layer window, `at` in logical pixels of the virtual desktop.
  void pressed(int button, QPoint at);
  void onButtonRelease(int) override {}
  void onCloseRequest() override;
  void onUnmapped() override;
  void onManagerActed() override;
  QRect screenRect() const override;
  void press() override;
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
  std::unique_ptr<LayerSurface> layer_;           // layer
  std::unique_ptr<QDialog, DeleteLater> dialog_;  // dialog
  NativeHandle handle_ = 0;
  TwipsRect rect_;
  QRect logical_;  // logical pixels of the virtual desktop
  qreal scale_ = 1;
  bool topmost_ = false;
  bool unmanaged_ = false;
  std::optional<int> firstAboveFloor_;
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
  QPointer<QPushButton> cancelButton_;            // a dialog's
  std::unique_ptr<AccessibleWindow> accessible_;  // none for a window assistive technology never finds
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zumbelo::platform::qt

// A borderless window of the program: an X window of its own (platform/x11/window.h) whose picture
// Qt draws off-screen.
//
// Implemented:
// - geometry in twips, rounded to logical pixels, then to X's at the scene's scale (the monitor that
//   holds the charm), every window of the scene at that one scale; each move is one request, sent with
//   the rest at the next pump, sleep or idle moment
// - unmanaged windows, and every borderless one where the program places windows itself
//   (desktop_behaviour.h), place themselves (override-redirect); topmost ones are kept above through
//   _NET_WM_STATE_ABOVE
// - what the window shows (window_painting.h, and labels drawn into it) is drawn with QPainter at the
//   device's resolution, pictures and outlines nearest-neighbour, and becomes the window's X background
//   when it has changed: before the window is mapped, and at the next pump, sleep or idle moment
// - labels: top-aligned, left or centred, with or without a background of their own, in their own
//   font or else the window's, raised to keep their descenders inside the window (label_layout.h)
// - under a compositor, which may show X windows unshaped, a see-through outside: transparent outside
//   the outline
// - presses reach the core as its button codes once control is back in the event loop (the core may run
//   a whole draw or destroy the window from there); none while a modal dialog is open; the close
//   request (WM_DELETE_WINDOW) the same way; a managed window the window manager minimises comes back
// - buttons are a dialog's: a borderless window has none
// - an accessible one (a push button, a notification) is an object in the application's accessibility
//   tree while it shows (accessible_scene.h); its press reaches the core as its default action, once
//   control is back in the event loop and none while a modal dialog or a menu is open
#pragma once

#include <QEventLoop>
#include <QFont>
#include <QImage>
#include <memory>
#include <optional>
#include <vector>

#include "platform/qt/accessible_scene.h"
#include "platform/qt/backend_window.h"
#include "platform/qt/window_painting.h"
#include "platform/x11/events.h"
#include "platform/x11/window.h"

namespace zumbelo::platform::qt {

class QtPlatform;

struct DrawnLabel {
  QString caption;
  QRect rect;  // client pixels, as the core placed it
  QFont font;
  bool centred = false;
  bool transparent = false;
};

class SceneWindow final : public BackendWindow, private x11::WindowInput, private AccessibleWindowSource {
 public:
  SceneWindow(QtPlatform& platform, const WindowSpec& props, WindowEvents& events);
  ~SceneWindow() override;
  SceneWindow(const SceneWindow&) = delete;
  SceneWindow& operator=(const SceneWindow&) = delete;

  NativeHandle handle() const override { return handle_; }
  void setGeometry(const TwipsRect& rect) override;
  float innerWidth() const override;

  void show() override;
  void hide() override;
  bool isVisible() const override { return window_.mapped(); }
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
  void addButton(const ButtonSpec&, std::function<void()>) override {}
  std::unique_ptr<NativeTimer> addTimer(std::function<void()> onTick) override;
  void announce(std::string_view text) override;

  WindowEvents& events() const override { return events_; }
  void makeTopmost() override;
  void setOutline(const std::vector<Rect32>& rects) override;
  void clearOutline() override;
  SceneWindow* scene() override { return this; }

  // Used by the platform.
  x11::Window& xWindow() { return window_; }
  // Expires when the window goes: a nested loop that outlives it can tell.
  std::weak_ptr<bool> lifetime() const { return alive_; }
  bool managed() const { return !window_.overrideRedirect(); }
  // Sends the picture when what the window shows has changed since it was last sent.
  void sendPicture();
  // The scene's scale or screen changed: place, size, outline and picture follow.
  void rescale();
  // Moves the window to a place in X's pixels (the program's own move of a window the user drags).
  void moveNative(QPoint at);
  // The system moved the window here (logical pixels, and X's): its place in twips follows, from the
  // screen.
  void movedTo(QPoint at, QPoint native);
  const QRect& logicalGeometry() const { return logical_; }
  // The picture as it goes to the X server.
  QImage render() const;
  // What the window's X events reach.
  x11::WindowInput& input() { return *this; }
  bool takesInput() const { return takesInput_; }
  bool topmost() const { return topmost_; }
  const std::optional<std::vector<Rect32>>& outline() const { return outline_; }
  const QFont& font() const { return font_; }
  // A label's state changed.
  void labelChanged() { changed(); }
  QRect clientPixels(const TwipsRect& rect) const;

 private:
  void onButtonPress(int button, x11::Point root) override;
  void onButtonRelease(int) override {}
  void onCloseRequest() override;
  void onUnmapped() override;
  QRect screenRect() const override;
  void press() override;
  void changed();
  void place();
  void applyOutline();
  QSize logicalSize() const { return logical_.size(); }

  QtPlatform& platform_;
  WindowEvents& events_;
  x11::Window window_;
  NativeHandle handle_ = 0;
  TwipsRect rect_;
  QRect logical_;  // logical pixels of the virtual desktop
  qreal scale_ = 1;
  bool topmost_ = false;
  bool takesInput_ = true;
  bool pictureOutOfDate_ = true;
  std::optional<std::vector<Rect32>> outline_;  // logical window pixels
  QFont font_;
  WindowPainting painting_;
  std::vector<std::shared_ptr<DrawnLabel>> labels_;
  bool modalEnded_ = true;
  QEventLoop* modalLoop_ = nullptr;
  std::unique_ptr<AccessibleWindow> accessible_;  // none for a window assistive technology never finds
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class SceneLabel final : public NativeLabel {
 public:
  SceneLabel(SceneWindow& window, std::shared_ptr<DrawnLabel> state)
      : window_(&window), state_(std::move(state)) {}
  void setCaption(const std::string& caption) override;
  void setRect(const TwipsRect& rect) override;

 private:
  SceneWindow* window_;
  std::weak_ptr<DrawnLabel> state_;  // the window's, which may go first
};

}  // namespace zumbelo::platform::qt

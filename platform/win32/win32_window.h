// One top-level window of the program on the Windows API.
//
// Implemented:
// - borderless windows: WS_POPUP with WS_EX_TOOLWINDOW, owned by the platform's hidden window, so no
//   taskbar entry; shown without activating, an unmanaged one raised to the top of the z-order as it is
//   shown, at the platform's next wait, where the frame that showed it has moved it (Windows frames no
//   WS_POPUP window anyway); its place and size go once a frame, at the next wait, in one SetWindowPos
//   (with the show, where there is one); a disabled one is WS_DISABLED and lets presses through
//   (HTTRANSPARENT); the crosshair pointer through WM_SETCURSOR
// - dialogs: a caption with a close box only and a fixed border (WS_EX_DLGMODALFRAME), owned by the
//   hidden window, centred on the screen's work area when first shown; the design rectangle is the client
//   area
// - geometry in twips from the screen's top-left corner, rounded to device pixels at the platform's
//   scale; the handle is the HWND
// - painting into a memory DC, then one BitBlt: background colour, the picture unscaled at the top-left
//   (nearest-neighbour to the scale), printed text, images, lines, labels. Printed text is kept as a list
//   of strings at positions and drawn anew at each paint, at the real resolution; clearing empties it
// - labels and lines are drawn by the window itself; the button is a BUTTON control (themed through
//   common controls 6), the default one is BS_DEFPUSHBUTTON and answers DM_GETDEFID, so Enter presses it
// - modal shows: the program's other windows disabled, a GetMessageW loop with IsDialogMessageW until
//   endModal; WM_CLOSE (the close box) asks the core
// - mouse presses: left 1, right 2, middle 4; nothing of the window is touched after the core has
//   heard of a press, since the core may destroy the window from inside its own event
// - the outline: the logical rectangles are kept, so a change of scale cuts the window anew
// - Escape in a dialog (IDCANCEL) presses its cancel button
// - an accessible window (a push button, a notification) answers WM_GETOBJECT with its own object
//   (accessible_window.h); its press reaches the core as its default action from the message loop,
//   none while a modal dialog has disabled it; a notification told while it shows takes the text as its
//   window's name too, and hidden it has none
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit.h"
#include "platform/win32/accessible_window.h"
#include "platform/win32/gdi.h"
#include "platform/win32/scale.h"
#include "platform/win32/windows_headers.h"

namespace zumbelo::platform::win32 {

class Win32Platform;

struct LabelState {
  std::wstring caption;
  TwipsRect rect;
  Font font;  // null: the window's font
  FontSpec fontSpec;
  bool centred = false;
  bool transparent = false;
};

class Win32Window final : public NativeWindow {
 public:
  Win32Window(Win32Platform& platform, const WindowSpec& props, WindowEvents& events);
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  NativeHandle handle() const override { return reinterpret_cast<NativeHandle>(hwnd_); }
  void setGeometry(const TwipsRect& rect) override;
  float innerWidth() const override;

  void show() override;
  void hide() override;
  bool isVisible() const override;
  void showModal() override;
  void endModal() override;

  void setPicture(const Picture& picture) override;
  void setBackColor(Rgb color) override;

  void setAutoRedraw(bool) override {}  // what is printed always stays
  void clearDrawing() override;
  float textWidth(std::string_view text) override;
  float textHeight(std::string_view text) override;
  void print(float x, float y, std::string_view text) override;

  std::unique_ptr<NativeLabel> addLabel(const LabelSpec& props) override;
  void addLine(const LineSpec& props) override;
  void addImage(const ImageSpec& props) override;
  void addButton(const ButtonSpec& props, std::function<void()> onClick) override;
  std::unique_ptr<NativeTimer> addTimer(std::function<void()> onTick) override;
  void announce(std::string_view text) override;

  // Used by the platform.
  HWND hwnd() const { return hwnd_; }
  WindowEvents& events() const { return events_; }
  // The window's outline in logical pixels; applyOutline cuts the window to it at the platform's scale.
  void rememberOutline(std::vector<RECT> logicalRects);
  bool applyOutline();
  // The platform's scale or screen changed: place, size, outline, fonts and controls follow.
  void rescale();
  // The system moved the window by this many logical pixels: its place in twips follows.
  void movedBySystem(int dx, int dy);
  // Where the core put it last, in twips from the screen's corner.
  const TwipsRect& twips() const { return rect_; }
  // A borderless window of the scene, not one of the draw's: it comes back onto a monitor when the
  // monitors change.
  bool comesBack() const { return !dialog_ && !unmanaged_; }
  // How far above the floor its bottom stood when it first showed, in logical pixels.
  std::optional<int> firstAboveFloor() const { return firstAboveFloor_; }
  // What a borderless window's frame left for the platform's next wait: its place and size, and its
  // show, in one SetWindowPos.
  void sendPending();

 private:
  struct Printed {
    float x = 0, y = 0;
    std::wstring text;
  };
  struct Image {
    TwipsRect rect;
    std::shared_ptr<const Dib> dib;
  };
  struct Button {
    HWND hwnd = nullptr;
    TwipsRect rect;
    std::function<void()> onClick;
    bool isDefault = false;
    bool isCancel = false;
  };
  struct ReleaseAccessible {
    void operator()(AccessibleWindow* object) const {
      object->cutOff();
      object->Release();
    }
  };

  bool showPending_ = false;
  std::optional<RECT> pendingRect_;  // device pixels of the virtual desktop
  std::optional<int> firstAboveFloor_;

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT message(UINT msg, WPARAM wParam, LPARAM lParam);
  void paint(HDC dc, const RECT& client);
  void placeButton(const Button& button);
  RECT deviceRect(const TwipsRect& rect) const;
  POINT devicePoint(float x, float y) const;
  void invalidate() { InvalidateRect(hwnd_, nullptr, FALSE); }

  Win32Platform& platform_;
  WindowEvents& events_;
  HWND hwnd_ = nullptr;
  bool dialog_ = false;
  bool enabled_ = true;
  bool crosshair_ = false;
  bool unmanaged_ = false;
  bool centrePending_ = false;
  TwipsRect rect_;
  FontSpec fontSpec_;
  Font font_;
  COLORREF backColor_;
  std::shared_ptr<const Dib> picture_;
  std::vector<Printed> printed_;
  std::vector<std::shared_ptr<LabelState>> labels_;
  std::vector<LineSpec> lines_;
  std::vector<Image> images_;
  std::vector<Button> buttons_;
  std::optional<std::vector<RECT>> outline_;                         // logical pixels
  std::unique_ptr<AccessibleWindow, ReleaseAccessible> accessible_;  // none for the bean and the sparks
  bool modalEnded_ = true;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class Win32Label final : public NativeLabel {
 public:
  Win32Label(HWND window, std::shared_ptr<LabelState> state) : window_(window), state_(std::move(state)) {}
  void setCaption(const std::string& caption) override;
  void setRect(const TwipsRect& rect) override;

 private:
  HWND window_;
  std::weak_ptr<LabelState> state_;
};

// A periodic timer on the platform's hidden window. An interval of 0 never ticks; setting the interval
// it already has keeps the count.
class Win32Timer final : public NativeTimer {
 public:
  Win32Timer(Win32Platform& platform, std::function<void()> onTick);
  ~Win32Timer() override;
  void setInterval(std::uint32_t ms) override;
  void setEnabled(bool enabled) override;
  void tick();

 private:
  void apply();
  Win32Platform& platform_;
  std::function<void()> onTick_;
  UINT_PTR id_ = 0;
  std::uint32_t interval_ = 0;
  bool enabled_ = false;
};

}  // namespace zumbelo::platform::win32

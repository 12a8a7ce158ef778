// What the program needs of a window toolkit: top-level windows measured in twips, a few controls, popup
// menus, timers, the screen, the shared random generator, the message pump, a message box and ending the
// process. Backends implement these interfaces; the core never sees a toolkit type. What each operation
// promises is written here once and checked on every backend by one suite (tests/contract/).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/types.h"
#include "platform/win32_api.h"

namespace zumbelo::platform {

enum class WindowFrame {
  None,         // borderless, no caption, no control box
  FixedDialog,  // caption with a close box, fixed border, no minimise or maximise box
};

// What assistive technology (a screen reader, switch or voice access) is shown of a window.
enum class AccessibleRole {
  None,  // out of the accessibility tree
  // In the tree while it shows, with its name and description; its one action, the default, is a press
  // (WindowEvents::onDefaultAction).
  PushButton,
  // In the tree only while it shows what announce() last told it, which is spoken as it is told.
  Notification,
};

// No window of the program has a taskbar entry: backends keep every window out of the taskbar.
struct WindowSpec {
  std::string name;     // the program's name for the window, e.g. "frmHand" or "Dots(3)"
  std::string caption;  // UTF-8 title (dialogs)
  WindowFrame frame = WindowFrame::None;
  bool enabled = true;  // false: the window takes no mouse or keyboard input
  bool crosshairCursor = false;
  bool centredOnScreen = false;  // placed in the middle of the screen when first shown
  // Placed and stacked by the program alone, without the window manager's framing where the desktop
  // allows it, and raised above every other window when shown: for windows that come and go with a draw.
  bool unmanaged = false;
  TwipsRect design;               // initial position and size (for a dialog: its client area)
  FontSpec font;                  // the window's font: printed text and measurements use it
  const Picture* icon = nullptr;  // window icon (dialogs)
  AccessibleRole accessibleRole = AccessibleRole::None;
  std::string accessibleName;         // UTF-8
  std::string accessibleDescription;  // UTF-8
};

struct LabelSpec {
  std::string name;  // "Label1", "Label2(1)"
  std::string caption;
  TwipsRect rect;
  FontSpec font;
  bool centred = false;      // caption centred in the label, else left-aligned
  bool transparent = false;  // no background of its own
};

struct LineSpec {
  std::string name;                      // "Line1(2)"
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // twips in the client area
  Rgb color;
  bool defaultColor = true;  // the system's window-text colour instead of `color`
  int width = 1;             // pixels
};

struct ImageSpec {
  std::string name;
  TwipsRect rect;
  const Picture* picture = nullptr;  // drawn unscaled at the image's top-left corner
};

struct ButtonSpec {
  std::string name;
  std::string caption;
  TwipsRect rect;
  bool isDefault = false;  // Enter presses it
  bool isCancel = false;   // Escape presses it
};

class NativeLabel {
 public:
  virtual ~NativeLabel() = default;
  virtual void setCaption(const std::string& caption) = 0;
  virtual void setRect(const TwipsRect& rect) = 0;
};

// A periodic timer, off until enabled. Its first tick comes one interval after it is enabled or given a
// new interval; setting the interval it already has keeps the count; an interval of 0 keeps it still.
// Ticks come only from the event loop, a modal loop, a popup menu or doEvents, never from a Sleep; the
// ticks it missed while the program slept or was busy come as one, never as a burst. A
// tick may come from a pump that the previous tick's handler runs: the core's Timer (app/controls.h)
// drops it, the one guard against nested ticks. A handler may destroy its own timer, or the timer's
// window: the backend touches neither afterwards.
class NativeTimer {
 public:
  virtual ~NativeTimer() = default;
  virtual void setInterval(std::uint32_t ms) = 0;
  virtual void setEnabled(bool enabled) = 0;
};

// Events a window reports to the core, always on the UI thread. Input is queued as the desktop queues
// it and heard from the event loop, a modal loop or doEvents, never from inside the call of the
// program's that let it happen: input that was waiting for a window destroyed meanwhile is dropped,
// and while a modal dialog is open, so are presses on the other windows, also those that were
// already waiting when it opened.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  virtual void onMouseDown(std::int16_t button) = 0;
  // The user or the desktop asks the window to close (a close box, the end of the session).
  virtual void onCloseRequest() = 0;
  // The system's move loop moved the window by this many pixels.
  virtual void onMovedBySystem(int dxPixels, int dyPixels) = 0;
  // Assistive technology asks for the default action of an accessible push button (AccessibleRole).
  virtual void onDefaultAction() {}
};

// A loaded window. Destroying the object destroys the window. A window may be destroyed from inside
// any of its own events (a press, a close request, a tick of one of its timers): the backend touches
// nothing of it afterwards and delivers it nothing more.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  virtual NativeHandle handle() const = 0;
  // The window stands at `rect`, twips of the screen rounded to its pixels, and the desktop shows it
  // there from the next pump, sleep or return to the event loop on. A move never waits for the
  // desktop: a draw's frames go out as fast as the program makes them.
  virtual void setGeometry(const TwipsRect& rect) = 0;
  virtual float innerWidth() const = 0;  // client width in twips

  // On the screen, or off it, from the next pump, sleep or return to the event loop on; isVisible
  // tells what the program asked at once. A window moved while hidden is shown where it was put.
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual bool isVisible() const = 0;
  // Shows the window as a modal dialog and returns once endModal() has been called. Other windows take
  // no input meanwhile; events, timers included, go on being delivered.
  virtual void showModal() = 0;
  virtual void endModal() = 0;

  virtual void setPicture(const Picture& picture) = 0;  // shared, never copied or scaled
  virtual void setBackColor(Rgb color) = 0;

  // Persistent drawing: what is printed stays and is repainted; clear restores the background.
  virtual void setAutoRedraw(bool on) = 0;
  virtual void clearDrawing() = 0;
  virtual float textWidth(std::string_view text) = 0;               // twips, in the window's font
  virtual float textHeight(std::string_view text) = 0;              // twips, in the window's font
  virtual void print(float x, float y, std::string_view text) = 0;  // transparent, at (x, y) twips

  virtual std::unique_ptr<NativeLabel> addLabel(const LabelSpec& props) = 0;
  virtual void addLine(const LineSpec& props) = 0;
  virtual void addImage(const ImageSpec& props) = 0;
  virtual void addButton(const ButtonSpec& props, std::function<void()> onClick) = 0;
  // A timer of this window (NativeTimer).
  virtual std::unique_ptr<NativeTimer> addTimer(std::function<void()> onTick) = 0;

  // A notification window (AccessibleRole) that shows now says `text`: assistive technology takes it as
  // the window's name and announces it. Hidden, the window leaves the accessibility tree until it is
  // told again.
  virtual void announce(std::string_view text) = 0;
};

// What the program tells the backend's event loop.
class ApplicationEvents {
 public:
  virtual ~ApplicationEvents() = default;
  virtual void onStart() = 0;        // load the startup window
  virtual void onQuitRequest() = 0;  // the desktop or a signal asks the program to end
  // Someone without a mouse asks for the menu: another start of the program with its menu option.
  virtual void onMenuRequest() {}
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  virtual std::unique_ptr<NativeWindow> createWindow(const WindowSpec& props, WindowEvents& events) = 0;

  virtual float screenWidth() = 0;   // twips
  virtual float screenHeight() = 0;  // twips
  virtual float twipsPerPixelX() = 0;
  virtual float twipsPerPixelY() = 0;

  virtual double rnd() = 0;      // next value of the shared generator, in [0, 1)
  virtual void randomize() = 0;  // reseed from the clock; never restarts a sequence
  // Runs the events that are pending, nested in the caller, ticks that fell due during a Sleep included,
  // and returns without waiting for more.
  virtual void doEvents() = 0;

  // Shows the menu at the mouse pointer, or, given a window (`beside`), beside that window with the
  // keyboard focus on its first item. Gives the item picked, whether clicked, chosen with the keyboard or
  // activated by assistive technology, or nullptr when dismissed.
  virtual const MenuItem* popupMenu(const MenuItem& root, NativeHandle beside) = 0;
  // Modal, an OK button only, no icon.
  virtual void messageBox(std::string_view text, std::string_view title) = 0;
  // Ends the process at once; no further handler runs.
  [[noreturn]] virtual void endProcess() = 0;

  // Runs the program: calls onStart, then delivers events until the process ends. Returns an exit code
  // only when the loop ends without endProcess.
  virtual int run(ApplicationEvents& app) = 0;
};

}  // namespace zumbelo::platform

// The simulated desktop: a headless, deterministic backend. A virtual clock moves only when the program
// sleeps or the script waits; timers fire on it; random values come from a script, then from a seeded
// generator; user input comes from a list of actions. Every effect on the desktop is written to a trace.
//
// Implemented:
// - windows: geometry in twips as given, visibility, pictures, colours, persistent drawing (printed
//   lines are kept per window), labels, lines, images, buttons, timers; modal dialogs run a nested loop
//   over the script's actions
// - popup menus take the next action (pick or dismiss); the system move loop takes a following drag
// - what assistive technology finds: the accessible push button and its press (activate), a
//   notification's announced name until it is hidden; another start's request for the menu
//   (menu-request); Escape in a dialog presses its cancel button
// - system calls: the drag setting, metrics, topmost, regions (with fault injection), tick count, sleep
// - input actions after a wait are delivered by the program's own pumps once the clock has passed the
//   wait's end, as a real desktop delivers input during animations
// - a test's press or close request on a window is queued, as the desktop queues input, and heard at
//   the next pump or turn of the loop; one whose window an earlier one destroyed is dropped
// - SetWindowRgn with no region takes the window's outline away, as Windows does
// - the desktop closing one window (close:WIN); a modal dialog keeps it from the other windows
// - a press needs the charm on the screen: dragged wholly off it, the pointer cannot reach it
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "platform/common/region_table.h"
#include "platform/common/shared_random.h"
#include "platform/common/stored_drag_setting.h"
#include "platform/platform.h"
#include "platform/sim/script.h"
#include "platform/sim/trace.h"

namespace zumbelo::platform::sim {

// Thrown by endProcess: unwinds the program to the end of run().
struct ProcessEnded {};

class SimWindow;
class SimTimer;

struct PrintedText {
  float x = 0;
  float y = 0;
  std::string text;
};

class SimPlatform final : public Platform {
 public:
  SimPlatform(SimOptions options, std::ostream& traceOut);
  // Keeps no trace: for measuring the program itself.
  explicit SimPlatform(SimOptions options);
  ~SimPlatform() override;

  // Queues the actions that run() plays after startup.
  void setActions(std::vector<Action> actions);

  // Toolkit
  std::unique_ptr<NativeWindow> createWindow(const WindowSpec& props, WindowEvents& events) override;
  float screenWidth() override;
  float screenHeight() override;
  float twipsPerPixelX() override { return options_.tppX; }
  float twipsPerPixelY() override { return options_.tppY; }
  double rnd() override;
  void randomize() override;
  void doEvents() override;
  const MenuItem* popupMenu(const MenuItem& root, NativeHandle beside) override;
  void messageBox(std::string_view text, std::string_view title) override;
  [[noreturn]] void endProcess() override;
  int run(ApplicationEvents& app) override;

  // Win32Api
  std::int32_t SystemParametersInfoA(std::uint32_t uiAction, std::uint32_t uiParam, std::int32_t* pvParam,
                                     std::uint32_t fWinIni) override;
  std::int32_t GetSystemMetrics(std::int32_t nIndex) override;
  std::int32_t SetWindowPos(NativeHandle hWnd, NativeHandle hWndInsertAfter, std::int32_t X, std::int32_t Y,
                            std::int32_t cx, std::int32_t cy, std::uint32_t uFlags) override;
  std::int32_t ReleaseCapture() override;
  std::intptr_t SendMessageA(NativeHandle hWnd, std::uint32_t Msg, std::uintptr_t wParam,
                             std::intptr_t lParam) override;
  RegionHandle ExtCreateRegion(const XForm* lpx, std::uint32_t nCount, const std::byte* lpData) override;
  std::int32_t SetWindowRgn(NativeHandle hWnd, RegionHandle hRgn, std::int32_t bRedraw) override;
  std::uint32_t GetTickCount() override;
  void Sleep(std::uint32_t dwMilliseconds) override;

  // Startup alone, for tests that go on driving the program themselves; ProcessEnded escapes.
  void start(ApplicationEvents& app);

  // What tests look at.
  std::uint64_t now() const { return now_; }
  std::int32_t dragFullWindows() const { return dragSetting_.value(); }
  const SimWindow* findWindow(std::string_view name) const;
  const std::vector<SimWindow*>& windows() const { return windows_; }
  // The desktop closes a window, as a window manager's close command does.
  void closeWindow(std::string_view name);
  void queueCloseRequest(NativeHandle handle);
  // The user presses a mouse button on the window with this handle; the desktop asks it to close.
  // Queued, as the desktop queues input: heard at the next pump or turn of the loop.
  void pressWindow(NativeHandle handle, std::int16_t button);
  // Advances the clock to `deadline`, delivering every timer tick that falls due on the way.
  void runUntil(std::uint64_t deadline);
  // Advances the clock until no timer is enabled; gives false if that took implausibly long.
  bool runUntilIdle();

  // Used by the windows and timers.
  // Nothing is recorded once the process has ended: what unwinds after that is not the program's doing.
  void write(const TraceLine& line) {
    if (!ended_) trace_.write(line);
  }
  TraceLine line(std::string_view op) const { return TraceLine(now_, op, trace_.enabled()); }
  const SimOptions& options() const { return options_; }
  // The program's own work takes this long: the clock moves on without delivering anything.
  void spend(std::uint32_t ms) { now_ += ms; }
  // A new handler starts: its sleeps never make up for what went before it.
  void restartCadence() { cadenceAnchor_.reset(); }
  void addTimer(SimTimer* timer) { timers_.push_back(timer); }
  void removeTimer(SimTimer* timer);
  void removeWindow(SimWindow* window);
  void runModalLoop(SimWindow& dialog);

 private:
  enum class Context { TopLevel, Modal };

  bool failsNow(std::string_view call);
  SimWindow* windowByHandle(NativeHandle h) const;
  bool onScreen(const SimWindow& w);
  SimWindow* windowByName(std::string_view name) const;
  // Runs one action; gives false when the action could not run in this context.
  void runAction(const Action& action, Context context);
  void skip(const Action& action);
  std::optional<Action> takeAction();
  void deliverDueTicks();
  void deliverReleasedInput();
  void deliverQueuedInput();
  SimTimer* earliestTimer() const;
  void writeConfig();

  SimOptions options_;
  Trace trace_;
  std::uint64_t now_ = 0;
  StoredDragSetting dragSetting_;
  std::deque<double> scriptedRandom_;
  SharedRandom random_;
  std::map<std::string, int, std::less<>> callCounts_;
  RegionTable regions_;
  NativeHandle nextHandle_ = 0x10000;
  std::vector<SimWindow*> windows_;
  std::vector<SimTimer*> timers_;
  std::deque<Action> actions_;
  ApplicationEvents* app_ = nullptr;
  // A test's input, in the order it came; button 0 is a close request.
  struct QueuedInput {
    NativeHandle window;
    std::int16_t button;
  };
  std::deque<QueuedInput> queuedInput_;
  // Input actions become deliverable from inside the program's pumps once the clock reaches this time.
  std::uint64_t inputReleasedAt_ = UINT64_MAX;
  SimWindow* modalDialog_ = nullptr;  // the dialog whose modal loop runs, if any
  // When the handler's last sleep was meant to end, or its first pump: the next sleep counts from there.
  std::optional<std::uint64_t> cadenceAnchor_;
  bool ended_ = false;

  friend class SimWindow;
};

class SimTimer final : public NativeTimer {
 public:
  SimTimer(SimPlatform& platform, std::string window, std::function<void()> onTick);
  ~SimTimer() override;
  void setInterval(std::uint32_t ms) override;
  void setEnabled(bool enabled) override;

  bool enabled() const { return enabled_; }
  // Enabled with a non-zero interval: an interval of 0 never ticks.
  bool running() const { return enabled_ && interval_ > 0; }
  std::uint64_t due() const { return due_; }
  void fire();

 private:
  void writeState();
  SimPlatform& platform_;
  std::string window_;
  std::function<void()> onTick_;
  std::uint32_t interval_ = 0;
  bool enabled_ = false;
  std::uint64_t due_ = 0;
};

class SimWindow final : public NativeWindow {
 public:
  SimWindow(SimPlatform& platform, const WindowSpec& props, WindowEvents& events, NativeHandle handle);
  ~SimWindow() override;

  NativeHandle handle() const override { return handle_; }
  void setGeometry(const TwipsRect& rect) override;
  float innerWidth() const override { return rect_.width; }
  void show() override;
  void hide() override;
  bool isVisible() const override { return visible_; }
  void showModal() override;
  void endModal() override { modal_ = false; }
  void setPicture(const Picture& picture) override;
  void setBackColor(Rgb color) override;
  void setAutoRedraw(bool on) override { autoRedraw_ = on; }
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

  // State for tests.
  const std::string& name() const { return props_.name; }
  const WindowSpec& props() const { return props_; }
  const TwipsRect& rect() const { return rect_; }
  bool topmost() const { return topmost_; }
  int pictureId() const { return pictureId_; }
  bool autoRedraw() const { return autoRedraw_; }
  const std::vector<Rect32>& region() const { return region_; }
  const std::vector<PrintedText>& printed() const { return printed_; }
  const std::vector<LabelSpec>& labels() const { return labels_; }
  const std::vector<LineSpec>& lines() const { return lines_; }
  const std::vector<ImageSpec>& images() const { return images_; }
  const std::vector<ButtonSpec>& buttons() const { return buttons_; }
  // What assistive technology finds of the window: its name while it is in the accessibility tree.
  std::optional<std::string> accessibleName() const;

 private:
  friend class SimPlatform;
  friend class SimLabel;
  void writeGeometry();
  void setVisible(bool visible);
  // OK clicked, or the button Enter or Escape presses; false when the dialog has none.
  bool clickButton(ActionKind how);

  SimPlatform& platform_;
  WindowSpec props_;
  WindowEvents& events_;
  NativeHandle handle_;
  TwipsRect rect_;
  bool visible_ = false;
  bool topmost_ = false;
  bool modal_ = false;
  bool autoRedraw_ = false;
  int pictureId_ = -1;
  std::vector<Rect32> region_;
  std::vector<PrintedText> printed_;
  std::vector<LabelSpec> labels_;
  std::vector<LineSpec> lines_;
  std::vector<ImageSpec> images_;
  std::vector<ButtonSpec> buttons_;
  std::vector<std::function<void()>> buttonHandlers_;
  std::optional<std::string> announced_;  // a notification's, until it is hidden
};

}  // namespace zumbelo::platform::sim

#include "platform/win32/win32_platform.h"

#include <commctrl.h>

#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/win32/message_owner.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_window.h"

namespace zumbelo::platform::win32 {

namespace {

constexpr wchar_t kOwnerClass[] = L"Zumbelo.Owner";
// Posted to the owner window when a borderless window waits to be moved or shown: every message loop,
// the program's own and the system's for menus and message boxes, hands it on at its next turn.
constexpr UINT kSendPendingMessage = WM_APP + 1;
// A later start's request for the menu, a message of this name; it carries nothing else.
constexpr wchar_t kMenuRequestName[] = L"Zumbelo.OpenMenu";

UINT MenuRequestMessage() {
  return RegisterWindowMessageW(kMenuRequestName);
}

using Picks = std::unordered_map<UINT, const MenuItem*>;

struct MenuDeleter {
  void operator()(HMENU menu) const { DestroyMenu(menu); }
};
using Menu = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter>;

void AddItems(HMENU menu, const std::vector<MenuItem>& items, Picks& picks) {
  for (const MenuItem& item : items) {
    switch (item.kind) {
      case MenuItemKind::Separator:
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        break;
      case MenuItemKind::Submenu: {
        HMENU submenu = CreatePopupMenu();
        AddItems(submenu, item.children, picks);
        // The parent menu owns the submenu from here on and destroys it with itself.
        AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(submenu),
                    Widen(item.caption).c_str());
        break;
      }
      case MenuItemKind::Command: {
        const UINT id = static_cast<UINT>(picks.size() + 1);
        picks[id] = &item;
        AppendMenuW(menu, MF_STRING, id, Widen(item.caption).c_str());
        break;
      }
    }
  }
}

}  // namespace

Win32Platform::Win32Platform(HINSTANCE instance) : instance_(instance) {
  comReady_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &OwnerProc;
  wc.hInstance = instance_;
  wc.lpszClassName = kOwnerClass;
  RegisterClassExW(&wc);
  // Never shown: it owns the program's windows, which keeps them off the taskbar.
  owner_ =
      CreateWindowExW(0, kOwnerClass, L"Zumbelo", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance_, this);
  chooseScreen();
}

Win32Platform::~Win32Platform() {
  SetWindowLongPtrW(owner_, GWLP_USERDATA, 0);
  DestroyWindow(owner_);
  if (comReady_) CoUninitialize();
}

bool Win32Platform::AskRunningForMenu() {
  const HWND running = FindWindowW(kOwnerClass, nullptr);
  if (running == nullptr) return false;
  // Its menu takes the keyboard only if it may come to the foreground, which this start may grant.
  DWORD process = 0;
  GetWindowThreadProcessId(running, &process);
  AllowSetForegroundWindow(process);
  return PostMessageW(running, MenuRequestMessage(), 0, 0) != FALSE;
}

LRESULT CALLBACK Win32Platform::OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* platform = MessageOwner<Win32Platform>(hwnd, msg, lParam);
  if (platform == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
  return platform->ownerMessage(hwnd, msg, wParam, lParam);
}

LRESULT Win32Platform::ownerMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TIMER: {
      const auto it = timers_.find(wParam);
      if (it != timers_.end()) it->second->tick();
      return 0;
    }
    case WM_QUERYENDSESSION:
      return TRUE;  // nothing to save: the drag setting goes back when the session really ends
    case WM_ENDSESSION:
      if (wParam != FALSE) quitRequested();
      return 0;
    case WM_CLOSE:
      quitRequested();
      return 0;
    case kSendPendingMessage:
      sendPendingWindows();
      return 0;
    case WM_DISPLAYCHANGE:
    case WM_DPICHANGED:
    case WM_SETTINGCHANGE:
      rescale();
      return 0;
    default:
      if (msg == MenuRequestMessage() && wParam == 0 && lParam == 0) {
        // A modal dialog or an open menu takes all input, a request's too.
        if (app_ != nullptr && modalDialog_ == nullptr && !inMenu_) app_->onMenuRequest();
        return 0;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

void Win32Platform::quitRequested() {
  if (app_ != nullptr) app_->onQuitRequest();
}

bool Win32Platform::chooseScreen() {
  const std::vector<Monitor> layout = monitors_.layout();
  const ScreenChoice choice = ChooseScreen(layout, charmCentre_, MonitorQuery::systemDpi());
  const Monitor& chosen = layout[choice.monitor];
  const bool changed = choice.dpi != scale_.dpi || chosen.bounds.left != screen_.bounds.left ||
                       chosen.bounds.top != screen_.bounds.top ||
                       chosen.bounds.right != screen_.bounds.right ||
                       chosen.bounds.bottom != screen_.bounds.bottom;
  screen_ = chosen;
  scale_.dpi = choice.dpi;
  return changed;
}

void Win32Platform::rescaleWindows() {
  for (const auto& [hwnd, window] : windows_) window->rescale();
}

void Win32Platform::rescale() {
  // Windows tells a window of a new DPI as soon as most of it is over another monitor, also while the
  // user still drags it: the screen changes when the drag ends (SendMessageA), not under the pointer.
  if (inSystemMove_) return;
  const std::vector<Monitor> layout = monitors_.layout();
  const Monitor screenBefore = screen_;
  const Scale scaleBefore = scale_;
  // The charm's monitor, if it went, is the one nearest to where it was.
  charmCentre_ = FollowLayout(layout, charmCentre_);
  const bool newScreen = chooseScreen();
  // A window of the scene that no monitor shows whole any more (a monitor unplugged, a screen made
  // smaller) comes back onto the nearest one, on the floor line as when it first showed.
  struct Heard {
    HWND hwnd;
    int dx, dy;
  };
  std::vector<Heard> heard;
  for (const auto& [hwnd, window] : windows_) {
    if (!window->comesBack() || !window->isVisible()) continue;
    window->sendPending();
    RECT before{};
    if (!GetWindowRect(hwnd, &before) || WhollyOnAMonitor(layout, ToPixelRect(before))) continue;
    const Monitor& target = layout[NearestMonitor(layout, ToPixelRect(before).centre())];
    const Scale targetScale{target.dpi > 0 ? target.dpi : scale_.dpi};
    const PixelPoint at =
        PlaceBackOn(target, ToPixelRect(before), targetScale.device(window->firstAboveFloor().value_or(0)));
    ::SetWindowPos(hwnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT after{};
    GetWindowRect(hwnd, &after);
    // From where the core had it, which the system may have moved meanwhile.
    const TwipsRect& twips = window->twips();
    const int left = screenBefore.bounds.left + scaleBefore.deviceFromTwips(twips.left);
    const int top = screenBefore.bounds.top + scaleBefore.deviceFromTwips(twips.top);
    const RECT heardFrom{left, top, left + (before.right - before.left), top + (before.bottom - before.top)};
    const auto [dx, dy] = heardMove(heardFrom, after, screenBefore, scaleBefore);
    window->movedBySystem(dx, dy);
    heard.push_back({hwnd, dx, dy});
  }
  if (newScreen) rescaleWindows();
  // The core hears of each as of the user's move; it may destroy windows as it hears.
  for (const Heard& each : heard)
    if (Win32Window* window = findWindow(each.hwnd)) window->events().onMovedBySystem(each.dx, each.dy);
}

std::pair<int, int> Win32Platform::heardMove(const RECT& before, const RECT& after,
                                             const Monitor& screenBefore, const Scale& scaleBefore) const {
  const bool sameScreen = scaleBefore.dpi == scale_.dpi && screenBefore.bounds.left == screen_.bounds.left &&
                          screenBefore.bounds.top == screen_.bounds.top;
  if (sameScreen) {
    return {static_cast<int>(std::nearbyint(scale_.logical(after.left - before.left))),
            static_cast<int>(std::nearbyint(scale_.logical(after.top - before.top)))};
  }
  // Measured from each screen's corner at its scale: the core's idea of the window's place is where the
  // window now really stands.
  const auto place = [](const Scale& s, int device, int origin) {
    return static_cast<int>(std::nearbyint(s.logical(device - origin)));
  };
  return {
      place(scale_, after.left, screen_.bounds.left) -
          place(scaleBefore, before.left, screenBefore.bounds.left),
      place(scale_, after.top, screen_.bounds.top) - place(scaleBefore, before.top, screenBefore.bounds.top)};
}

std::unique_ptr<NativeWindow> Win32Platform::createWindow(const WindowSpec& props, WindowEvents& events) {
  return std::make_unique<Win32Window>(*this, props, events);
}

void Win32Platform::unregisterWindow(HWND hwnd) {
  windows_.erase(hwnd);
  if (modalDialog_ == hwnd) modalDialog_ = nullptr;
  if (lastPressed_ == hwnd) lastPressed_ = nullptr;
}

Win32Window* Win32Platform::findWindow(HWND hwnd) const {
  const auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second;
}

UINT_PTR Win32Platform::addTimer(Win32Timer& timer) {
  const UINT_PTR id = nextTimer_++;
  timers_[id] = &timer;
  return id;
}

std::shared_ptr<void> Win32Platform::disableOthers(HWND except) {
  auto disabled = std::make_shared<std::vector<HWND>>();
  for (const auto& [hwnd, window] : windows_) {
    if (hwnd != except && IsWindowEnabled(hwnd)) {
      EnableWindow(hwnd, FALSE);
      disabled->push_back(hwnd);
    }
  }
  return std::shared_ptr<void>(nullptr, [this, disabled](void*) {
    for (HWND hwnd : *disabled)
      if (findWindow(hwnd) != nullptr) EnableWindow(hwnd, TRUE);
  });
}

float Win32Platform::screenWidth() {
  return static_cast<float>(scale_.twips(screen_.bounds.right - screen_.bounds.left));
}

float Win32Platform::screenHeight() {
  return static_cast<float>(scale_.twips(screen_.bounds.bottom - screen_.bounds.top));
}

void Win32Platform::randomize() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  random_.reseed(static_cast<std::uint64_t>(counter.QuadPart));
}

void Win32Platform::dispatch(MSG& msg) {
  if (modalDialog_ != nullptr && IsDialogMessageW(modalDialog_, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void Win32Platform::sendLater() {
  if (std::exchange(sendPosted_, true)) return;
  PostMessageW(owner_, kSendPendingMessage, 0, 0);
}

void Win32Platform::sendPendingWindows() {
  sendPosted_ = false;
  // Showing sends messages whose handlers may destroy windows: each is looked up anew.
  std::vector<HWND> shown;
  shown.reserve(windows_.size());
  for (const auto& entry : windows_) shown.push_back(entry.first);
  for (HWND hwnd : shown)
    if (const auto it = windows_.find(hwnd); it != windows_.end()) it->second->sendPending();
}

void Win32Platform::doEvents() {
  sleepCadence_.pumpStarted(SleepCadence::Clock::now());
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // the loop that waits for it ends the program
      return;
    }
    dispatch(msg);
  }
}

const MenuItem* Win32Platform::popupMenu(const MenuItem& root, NativeHandle beside) {
  Menu menu(CreatePopupMenu());
  Picks picks;
  AddItems(menu.get(), root.children, picks);
  POINT at;
  GetCursorPos(&at);
  HWND host = lastPressed_ != nullptr ? lastPressed_ : owner_;
  const Win32Window* window = findWindow(reinterpret_cast<HWND>(beside));
  if (window != nullptr) {
    // From the keyboard: beside the window, right of it, and the Down key, which the menu's loop
    // takes first, chooses its first item.
    RECT r;
    GetWindowRect(window->hwnd(), &r);
    at = {r.right, r.top};
    host = window->hwnd();
  }
  // A menu closes on a click elsewhere, and takes the keyboard, only when its window is in the
  // foreground.
  SetForegroundWindow(host);
  if (window != nullptr) PostMessageW(host, WM_KEYDOWN, VK_DOWN, 0);
  inMenu_ = true;
  const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
      menu.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y,
      host, nullptr));
  inMenu_ = false;
  PostMessageW(host, WM_NULL, 0, 0);
  const auto it = picks.find(chosen);
  return it == picks.end() ? nullptr : it->second;
}

void Win32Platform::messageBox(std::string_view text, std::string_view title) {
  const auto others = disableOthers(nullptr);
  MessageBoxW(owner_, Widen(text).c_str(), Widen(title).c_str(), MB_OK | MB_TOPMOST | MB_SETFOREGROUND);
}

void Win32Platform::endProcess() {
  TerminateProcess(GetCurrentProcess(), 0);
  ExitProcess(0);  // TerminateProcess on the own process does not return; this is for the compiler
}

void Win32Platform::start(ApplicationEvents& app) {
  app_ = &app;
  app.onStart();
  if (menuAskedAtStart_) PostMessageW(owner_, MenuRequestMessage(), 0, 0);
}

int Win32Platform::run(ApplicationEvents& app) {
  start(app);
  MSG msg;
  BOOL got;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
    sleepCadence_.restart();  // a new handler: its sleeps never make up for time spent idle
    dispatch(msg);
  }
  // Something asked the loop to stop: end the program in its own way.
  app.onQuitRequest();
  return got == 0 ? static_cast<int>(msg.wParam) : 1;
}

}  // namespace zumbelo::platform::win32

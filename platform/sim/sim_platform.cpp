#include "platform/sim/sim_platform.h"

#include <algorithm>
#include <utility>

#include "platform/common/window_pos.h"
#include "platform/win32_api.h"

namespace zumbelo::platform::sim {

namespace {

// Thrown when a nested loop needs an action and the script has none left.
struct ScriptEnded {};

// A virtual day: a draw that never lets its timer go is a fault, not a reason to spin forever.
constexpr std::uint64_t kIdleLimitMs = 24ull * 60 * 60 * 1000;

// Depth first, each parent before its children; the root's own name is left out.
void Flatten(const MenuItem& item, std::vector<std::string>& names) {
  for (const MenuItem& child : item.children) {
    names.push_back(child.qualifiedName());
    Flatten(child, names);
  }
}

const MenuItem* FindItem(const MenuItem& item, std::string_view qualifiedName) {
  for (const MenuItem& child : item.children) {
    // Only a command can be picked, but every child is searched whatever its kind. The result
    // points into the caller's menu tree.
    if (child.kind == MenuItemKind::Command && child.qualifiedName() == qualifiedName) return &child;
    if (const MenuItem* found = FindItem(child, qualifiedName)) return found;
  }
  return nullptr;
}

// A two-number JSON array. Built by appending: GCC 12 warns falsely (-Wrestrict) on literal + temporary.
std::string FloatPair(float a, float b) {
  std::string out = "[";
  out += ShortestFloat(a);
  out += ',';
  out += ShortestFloat(b);
  out += ']';
  return out;
}
// What a user does that a running animation's pumps take in, as a desktop delivers input meanwhile.
bool IsInput(ActionKind kind) {
  return kind == ActionKind::Press || kind == ActionKind::Close || kind == ActionKind::CloseWindow ||
         kind == ActionKind::Activate || kind == ActionKind::MenuRequest;
}

}  // namespace

// The stream is held by address, so it must outlive the platform.
SimPlatform::SimPlatform(SimOptions options, std::ostream& traceOut) : SimPlatform(std::move(options)) {
  trace_ = Trace(&traceOut);
}

// The later members read options_, not the parameter, which has been moved from by then. This
// relies on options_ being declared before them in the class, since members are initialised in
// declaration order.
SimPlatform::SimPlatform(SimOptions options)
    : options_(std::move(options)),
      trace_(nullptr),
      dragSetting_(options_.dragFullWindows),
      scriptedRandom_(options_.rnd.begin(), options_.rnd.end()),
      random_(options_.seed) {}

SimPlatform::~SimPlatform() = default;

void SimPlatform::setActions(std::vector<Action> actions) {
  actions_.assign(actions.begin(), actions.end());
}

std::unique_ptr<NativeWindow> SimPlatform::createWindow(const WindowSpec& props, WindowEvents& events) {
  // Handles run 0x10000, 0x10010 and so on. The counter never steps back, so the handle of a
  // destroyed window is not handed to the next one.
  auto window = std::make_unique<SimWindow>(*this, props, events, nextHandle_);
  nextHandle_ += 0x10;
  windows_.push_back(window.get());
  return window;
}

void SimPlatform::removeWindow(SimWindow* window) {
  std::erase(windows_, window);
}
void SimPlatform::removeTimer(SimTimer* timer) {
  std::erase(timers_, timer);
}

// Multiplied in double and narrowed once: 1024 pixels at 15 twips each give 15360.
float SimPlatform::screenWidth() {
  return static_cast<float>(options_.screenWidthPx * double{options_.tppX});
}
float SimPlatform::screenHeight() {
  return static_cast<float>(options_.screenHeightPx * double{options_.tppY});
}

double SimPlatform::rnd() {
  double value;
  // Scripted values are used up first, one per call. The generator does not advance meanwhile, so
  // the first value after them is the first one for the seed.
  if (!scriptedRandom_.empty()) {
    value = scriptedRandom_.front();
    scriptedRandom_.pop_front();
  } else {
    value = random_.next();
  }
  write(line("rnd").num("value", value));
  return value;
}

// Recorded only: the values a test scripted must come out whatever the program reseeds.
void SimPlatform::randomize() {
  write(line("reseed"));
}

void SimPlatform::doEvents() {
  if (!cadenceAnchor_) cadenceAnchor_ = now_;
  write(line("pump"));
  deliverDueTicks();
  deliverReleasedInput();
  deliverQueuedInput();
}

void SimPlatform::deliverQueuedInput() {
  while (!queuedInput_.empty()) {
    const QueuedInput input = queuedInput_.front();
    queuedInput_.pop_front();
    // Looked up anew: an earlier input's handler may have destroyed the window.
    SimWindow* w = windowByHandle(input.window);
    // A modal dialog keeps input from every other window.
    if (!w || (modalDialog_ && w != modalDialog_)) continue;
    if (input.button == 0) {
      write(line("close-window").str("win", w->name()));
      w->events_.onCloseRequest();
    } else {
      write(line("press").str("win", w->name()).num("button", std::int64_t{input.button}));
      w->events_.onMouseDown(input.button);
    }
  }
}

void SimPlatform::deliverDueTicks() {
  // Collected before firing, because handlers may add or remove timers and so change timers_. Each
  // due timer ticks once per pump however late it is: with interval 50, due at 100 and the clock
  // at 260, it ticks once and is next due at 310.
  std::vector<SimTimer*> due;
  for (SimTimer* t : timers_)
    if (t->running() && t->due() <= now_) due.push_back(t);
  for (SimTimer* t : due) {
    // A handler may have destroyed or stopped a timer that was due.
    if (std::find(timers_.begin(), timers_.end(), t) != timers_.end() && t->running()) t->fire();
  }
}

void SimPlatform::deliverReleasedInput() {
  while (!actions_.empty() && now_ >= inputReleasedAt_ && IsInput(actions_.front().kind)) {
    Action a = actions_.front();
    actions_.pop_front();
    runAction(a, Context::TopLevel);
  }
}

const MenuItem* SimPlatform::popupMenu(const MenuItem& root, NativeHandle beside) {
  std::vector<std::string> names;
  Flatten(root, names);
  TraceLine popup = line("popup").strs("items", names);
  // Opened from the keyboard beside a window; a menu at the pointer keeps the line it always had.
  if (const SimWindow* w = windowByHandle(beside)) popup.str("beside", w->name());
  write(popup);
  if (actions_.empty()) throw ScriptEnded{};
  const Action& next = actions_.front();
  if (next.kind == ActionKind::Pick) {
    const MenuItem* item = FindItem(root, next.item);
    actions_.pop_front();
    if (item) {
      write(line("pick").str("item", item->qualifiedName()));
      return item;
    }
  } else if (next.kind == ActionKind::Dismiss) {
    actions_.pop_front();
  }
  // Anything else the user does first closes the menu unchosen.
  write(line("dismiss"));
  return nullptr;
}

void SimPlatform::messageBox(std::string_view text, std::string_view title) {
  write(line("msgbox").str("text", text).str("title", title));
}

void SimPlatform::endProcess() {
  write(line("exit"));
  // Set after the exit line, since write() drops everything once it is true.
  ended_ = true;
  throw ProcessEnded{};
}

void SimPlatform::writeConfig() {
  TraceLine config = line("config");
  config.ints("screen", {options_.screenWidthPx, options_.screenHeightPx});
  config.raw("tpp", FloatPair(options_.tppX, options_.tppY));
  config.ints("metrics", {options_.cyFullScreen, options_.cyCaption});
  config.num("drag-full-windows", std::int64_t{options_.dragFullWindows});
  config.doubles("rnd", options_.rnd);
  config.num("seed", static_cast<std::int64_t>(options_.seed));
  config.raw("glyph", FloatPair(options_.glyphWidth, options_.glyphHeight));
  // The value names the call and which occurrence of it fails: SetWindowRgn:2 stands for the
  // second call.
  if (options_.failCall.empty())
    config.raw("fail", "null");
  else
    config.str("fail", options_.failCall + ":" + std::to_string(options_.failOnCall));
  // Written only when set, so that the traces of runs without it stay as they were.
  if (options_.moveCostMs > 0) config.num("move-cost", std::int64_t{options_.moveCostMs});
  write(config);
}

void SimPlatform::start(ApplicationEvents& app) {
  // Set before onStart(), because a dialog opened during startup may already run a Close action.
  app_ = &app;
  writeConfig();
  app.onStart();
}

int SimPlatform::run(ApplicationEvents& app) {
  try {
    start(app);
    while (auto action = takeAction()) {
      restartCadence();
      runAction(*action, Context::TopLevel);
    }
    write(line("stopped"));
  } catch (const ProcessEnded&) {
  } catch (const ScriptEnded&) {
    write(line("stopped"));
  }
  ended_ = true;  // what the scene's teardown does afterwards is not part of the run
  app_ = nullptr;
  return 0;
}

std::optional<Action> SimPlatform::takeAction() {
  if (actions_.empty()) return std::nullopt;
  Action a = actions_.front();
  actions_.pop_front();
  return a;
}

void SimPlatform::skip(const Action& action) {
  write(line("skipped").str("action", action.text));
}

void SimPlatform::runAction(const Action& action, Context context) {
  switch (action.kind) {
    case ActionKind::Press: {
      SimWindow* charm = windowByName("frmHand");
      if (context == Context::Modal || !charm || !charm->isVisible() || !onScreen(*charm))
        return skip(action);
      write(line("press").str("win", charm->name()).num("button", std::int64_t{action.a}));
      charm->events_.onMouseDown(static_cast<std::int16_t>(action.a));
      return;
    }
    case ActionKind::Activate: {
      // A screen reader reaches the charm wherever it stands, but not past a modal dialog.
      SimWindow* charm = windowByName("frmHand");
      if (context == Context::Modal || !charm || !charm->isVisible()) return skip(action);
      write(line("activate").str("win", charm->name()));
      charm->events_.onDefaultAction();
      return;
    }
    case ActionKind::MenuRequest:
      if (context == Context::Modal || !app_) return skip(action);
      write(line("menu-request"));
      app_->onMenuRequest();
      return;
    case ActionKind::Wait: {
      const std::uint64_t deadline = now_ + static_cast<std::uint64_t>(action.a);
      inputReleasedAt_ = deadline;
      runUntil(deadline);
      inputReleasedAt_ = UINT64_MAX;
      return;
    }
    case ActionKind::Idle:
      if (!runUntilIdle()) write(line("idle-limit"));
      return;
    case ActionKind::Close:
      write(line("close"));
      if (app_) app_->onQuitRequest();
      return;
    case ActionKind::CloseWindow: {
      // A modal dialog keeps the desktop's close from every other window, as Qt does.
      SimWindow* w = windowByName(action.item);
      if (!w || (context == Context::Modal && w != modalDialog_)) return skip(action);
      write(line("close-window").str("win", w->name()));
      w->events_.onCloseRequest();
      return;
    }
    case ActionKind::Pick:
    case ActionKind::Dismiss:
    case ActionKind::Drag:
    case ActionKind::Ok:
    case ActionKind::Enter:
    case ActionKind::Escape:
      return skip(action);
  }
}

void SimPlatform::runModalLoop(SimWindow& dialog) {
  SimWindow* const outer = std::exchange(modalDialog_, &dialog);
  struct Restore {
    SimWindow*& dialog;
    SimWindow* outer;
    ~Restore() { dialog = outer; }
  } restore{modalDialog_, outer};
  dialog.setVisible(true);
  write(line("modal").str("win", dialog.name()));
  dialog.modal_ = true;
  while (dialog.modal_) {
    // Driven by a test rather than a script, the loop lets the clock go by as a desktop's would.
    if (actions_.empty() && !app_) {
      deliverQueuedInput();
      if (!dialog.modal_) break;
      SimTimer* next = earliestTimer();
      if (!next) throw ScriptEnded{};
      now_ = std::max(now_, next->due());
      restartCadence();
      next->fire();
      continue;
    }
    auto action = takeAction();
    if (!action) throw ScriptEnded{};
    if (action->kind == ActionKind::Ok || action->kind == ActionKind::Enter ||
        action->kind == ActionKind::Escape) {
      if (!dialog.clickButton(action->kind)) skip(*action);
    } else {
      runAction(*action, Context::Modal);
    }
  }
  dialog.setVisible(false);
  write(line("dialog-closed").str("win", dialog.name()));
}

// The strict comparison lets the timer added first win when two are due at the same time.
SimTimer* SimPlatform::earliestTimer() const {
  SimTimer* best = nullptr;
  for (SimTimer* t : timers_)
    if (t->running() && (!best || t->due() < best->due())) best = t;
  return best;
}

void SimPlatform::runUntil(std::uint64_t deadline) {
  deliverQueuedInput();
  while (SimTimer* t = earliestTimer()) {
    if (t->due() > deadline) break;
    now_ = std::max(now_, t->due());
    restartCadence();
    t->fire();
  }
  now_ = std::max(now_, deadline);
}

bool SimPlatform::runUntilIdle() {
  const std::uint64_t start = now_;
  while (SimTimer* t = earliestTimer()) {
    if (t->due() - start > kIdleLimitMs) return false;
    now_ = std::max(now_, t->due());
    restartCadence();
    t->fire();
  }
  return true;
}

// Every call is counted, failing or not, and exactly one fails: with failOnCall 2 the first
// succeeds, the second fails and the third succeeds. The string key is built only the first time a
// name is seen.
bool SimPlatform::failsNow(std::string_view call) {
  auto it = callCounts_.find(call);
  if (it == callCounts_.end()) it = callCounts_.emplace(std::string(call), 0).first;
  ++it->second;
  return options_.failCall == call && it->second == options_.failOnCall;
}

// A window dragged wholly off the screen is out of the pointer's reach.
bool SimPlatform::onScreen(const SimWindow& w) {
  const TwipsRect& r = w.rect();
  // Touching an edge is not enough: left -900 with width 900 gives 0 and counts as off the screen.
  return double{r.left} + r.width > 0 && r.left < screenWidth() && double{r.top} + r.height > 0 &&
         r.top < screenHeight();
}

SimWindow* SimPlatform::windowByHandle(NativeHandle h) const {
  for (SimWindow* w : windows_)
    if (w->handle() == h) return w;
  return nullptr;
}

// Windows are searched in order of creation, so the oldest wins if a name is used twice.
SimWindow* SimPlatform::windowByName(std::string_view name) const {
  for (SimWindow* w : windows_)
    if (w->name() == name) return w;
  return nullptr;
}

const SimWindow* SimPlatform::findWindow(std::string_view name) const {
  return windowByName(name);
}

// Goes straight to the window's handler, without the trace line or the modal check of the scripted
// action.
void SimPlatform::closeWindow(std::string_view name) {
  if (SimWindow* w = windowByName(name)) w->events_.onCloseRequest();
}

void SimPlatform::queueCloseRequest(NativeHandle handle) {
  queuedInput_.push_back({handle, 0});
}

void SimPlatform::pressWindow(NativeHandle handle, std::int16_t button) {
  if (button != 0) queuedInput_.push_back({handle, button});
}

std::int32_t SimPlatform::SystemParametersInfoA(std::uint32_t uiAction, std::uint32_t uiParam,
                                                std::int32_t* pvParam, std::uint32_t /*fWinIni*/) {
  const std::int32_t result = dragSetting_.SystemParametersInfo(uiAction, uiParam, pvParam);
  if (uiAction == win32_api::SPI_GETDRAGFULLWINDOWS)
    write(line("spi").str("action", "get").num("value", std::int64_t{dragSetting_.value()}));
  if (uiAction == win32_api::SPI_SETDRAGFULLWINDOWS)
    write(line("spi").str("action", "set").num("value", std::int64_t{uiParam}));
  return result;
}

std::int32_t SimPlatform::GetSystemMetrics(std::int32_t nIndex) {
  if (nIndex == win32_api::SM_CYFULLSCREEN) return options_.cyFullScreen;
  if (nIndex == win32_api::SM_CYCAPTION) return options_.cyCaption;
  return 0;
}

std::int32_t SimPlatform::SetWindowPos(NativeHandle hWnd, NativeHandle hWndInsertAfter, std::int32_t,
                                       std::int32_t, std::int32_t, std::int32_t, std::uint32_t uFlags) {
  SimWindow* w = windowByHandle(hWnd);
  // Position and size are ignored. A refused request on a known window is traced with ok false; an
  // unknown handle gives 0 and no line.
  const bool ok = w && IsTopmostInPlace(hWndInsertAfter, uFlags);
  if (w) write(line("topmost").str("win", w->name()).boolean("ok", ok));
  if (!ok) return 0;
  w->topmost_ = true;
  if (ShowsWindow(uFlags)) w->setVisible(true);
  return 1;
}

std::int32_t SimPlatform::ReleaseCapture() {
  write(line("release-capture"));
  return 1;
}

std::intptr_t SimPlatform::SendMessageA(NativeHandle hWnd, std::uint32_t Msg, std::uintptr_t wParam,
                                        std::intptr_t /*lParam*/) {
  SimWindow* w = windowByHandle(hWnd);
  if (!w || Msg != win32_api::WM_NCLBUTTONDOWN || wParam != win32_api::HTCAPTION) return 0;
  // The move loop: the button is held through a following drag, else released where it was pressed.
  if (!actions_.empty() && actions_.front().kind == ActionKind::Drag) {
    // Removed from the queue before onMovedBySystem(), whose handler may take the next action.
    Action drag = actions_.front();
    actions_.pop_front();
    write(line("drag").str("win", w->name()).num("dx", std::int64_t{drag.a}).num("dy", std::int64_t{drag.b}));
    // The drag is in pixels and the rectangle in twips: 10 pixels at 15 twips add 150. The
    // rectangle is changed directly, not through setGeometry(), so no move cost is spent.
    w->rect_.left = static_cast<float>(w->rect_.left + drag.a * double{options_.tppX});
    w->rect_.top = static_cast<float>(w->rect_.top + drag.b * double{options_.tppY});
    w->writeGeometry();
    w->events_.onMovedBySystem(drag.a, drag.b);
  }
  return 0;
}

RegionHandle SimPlatform::ExtCreateRegion(const XForm* lpx, std::uint32_t nCount, const std::byte* lpData) {
  if (failsNow("ExtCreateRegion")) return 0;
  return regions_.create(lpx, nCount, lpData);
}

std::int32_t SimPlatform::SetWindowRgn(NativeHandle hWnd, RegionHandle hRgn, std::int32_t /*bRedraw*/) {
  const bool fail = failsNow("SetWindowRgn");
  std::optional<StoredRegion> region = regions_.take(hRgn);
  SimWindow* w = windowByHandle(hWnd);
  if (fail || !w) return 0;
  if (hRgn == 0) {
    w->region_.clear();
    write(line("region").str("win", w->name()).num("bytes", std::int64_t{0}).num("count", std::int64_t{0}));
    return 1;
  }
  if (!region) return 0;
  w->region_ = std::move(region->rects);
  write(line("region")
            .str("win", w->name())
            .num("bytes", std::int64_t{region->bytes})
            .num("count", static_cast<std::int64_t>(w->region_.size())));
  return 1;
}

std::uint32_t SimPlatform::GetTickCount() {
  restartCadence();  // the program measures its own time from here
  return static_cast<std::uint32_t>(now_);
}

// The sleeps of one handler keep their cadence (win32_api.h): work the program spent since the last
// sleep's end, or the pump before it, is taken out of the sleep, never more than the sleep itself.
void SimPlatform::Sleep(std::uint32_t dwMilliseconds) {
  write(line("sleep").num("ms", std::int64_t{dwMilliseconds}));
  const std::uint64_t wake = std::max(now_, cadenceAnchor_.value_or(now_) + dwMilliseconds);
  cadenceAnchor_ = wake;
  now_ = wake;
}

}  // namespace zumbelo::platform::sim

/*
 * Keeps what the core puts on a window as data and draws all of it again at each paint, so most
 * setters only store and invalidate. Messages enter at WindowProc, pass to message, and go on to
 * the core's events or a button's click, either of which may destroy the window; the shared alive_
 * flag tells showModal and late clicks that it has. Borderless windows leave their place, and
 * unmanaged ones their show, in pendingRect_ and showPending_ until sendPending, while dialogs
 * move at once. Whatever depends on the scale is made anew by rescale from stored twips and
 * logical pixels.
 */
#include "platform/win32/win32_window.h"

#include <algorithm>
#include <utility>

#include "platform/win32/message_owner.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_platform.h"

namespace zumbelo::platform::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"Zumbelo";
// WS_CLIPCHILDREN keeps the window's own BitBlt off its BUTTON children, which paint themselves.
constexpr DWORD kBorderlessStyle = WS_POPUP | WS_CLIPCHILDREN;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME;
// Starts well above IDOK (1) and IDCANCEL (2), so an ordinary button is never taken for Enter's or
// Escape's command.
constexpr int kFirstButtonId = 100;

// Called for each window, but only the first one registers the class: after that the query finds
// it and the function returns early.
void RegisterWindowClass(HINSTANCE instance, WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExW(instance, kWindowClass, &wc)) return;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  // LoadIconW gives the large size only, so the small icon is loaded separately at the system's
  // small-icon size.
  wc.hIconSm =
      static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                    GetSystemMetrics(SM_CYSMICON), 0));
  wc.lpszClassName = kWindowClass;
  RegisterClassExW(&wc);
}

std::int16_t ButtonCode(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      return mouse::kLeft;
    case WM_RBUTTONDOWN:
      return mouse::kRight;
    case WM_MBUTTONDOWN:
      return mouse::kMiddle;
    default:
      return 0;
  }
}

}  // namespace

// Members are initialised in the order the header declares them, not the order written here.
// backColor_ reads dialog_, so dialog_ must stay declared ahead of it.
Win32Window::Win32Window(Win32Platform& platform, const WindowSpec& props, WindowEvents& events)
    : platform_(platform),
      events_(events),
      dialog_(props.frame == WindowFrame::FixedDialog),
      enabled_(props.enabled),
      crosshair_(props.crosshairCursor),
      unmanaged_(props.unmanaged),
      centrePending_(props.centredOnScreen),
      rect_(props.design),
      fontSpec_(props.font),
      font_(MakeFont(props.font, platform.scale())),
      backColor_(GetSysColor(dialog_ ? COLOR_BTNFACE : COLOR_WINDOW)) {
  RegisterWindowClass(platform_.instance(), &WindowProc);
  DWORD style = dialog_ ? kDialogStyle : kBorderlessStyle;
  DWORD exStyle = dialog_ ? kDialogExStyle : WS_EX_TOOLWINDOW;
  if (!enabled_) {
    style |= WS_DISABLED;
    exStyle |= WS_EX_NOACTIVATE;
  }
  const std::wstring title = Widen(props.caption.empty() ? std::string("Zumbelo") : props.caption);
  // Created hidden and 1 by 1; the real size follows from setGeometry below. Messages reach this
  // object before the call returns, which is why it stands in the body, where every member is
  // already initialised. `this` travels as the creation parameter, so that the window procedure
  // can find the object.
  hwnd_ = CreateWindowExW(exStyle, kWindowClass, title.c_str(), style, 0, 0, 1, 1, platform_.owner(), nullptr,
                          platform_.instance(), this);
  platform_.registerWindow(hwnd_, *this);
  if (props.accessibleRole != AccessibleRole::None) {
    accessible_.reset(AccessibleWindow::Create(hwnd_, props.accessibleRole, Widen(props.accessibleName),
                                               Widen(props.accessibleDescription)));
  }
  // A notification's window is named by what it says, once it says it.
  if (props.accessibleRole == AccessibleRole::Notification) SetWindowTextW(hwnd_, L"");
  // Comes last because a dialog is sized here and now and needs hwnd_; a borderless window only
  // notes its place.
  setGeometry(rect_);
}

Win32Window::~Win32Window() {
  *alive_ = false;
  // ReleaseAccessible cuts the object off before releasing it, since a screen reader may hold its
  // own reference long after the window is gone.
  accessible_.reset();
  modalEnded_ = true;
  platform_.unregisterWindow(hwnd_);
  // DestroyWindow sends further messages before it returns. Clearing the pointer first keeps them
  // from being led to an object that is half destroyed.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

LRESULT CALLBACK Win32Window::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* window = MessageOwner<Win32Window>(hwnd, msg, lParam);
  if (window == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
  // CreateWindowExW has not returned yet, so the constructor has not set hwnd_, and message needs
  // it from this first message on.
  if (msg == WM_NCCREATE) window->hwnd_ = hwnd;
  return window->message(msg, wParam, lParam);
}

// A case that returns has settled the message; one that breaks leaves it to DefWindowProcW at the
// end.
LRESULT Win32Window::message(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      RECT client;
      GetClientRect(hwnd_, &client);
      HDC memory = CreateCompatibleDC(dc);
      // The bitmap is made compatible with the window's DC, because a new memory DC holds a
      // monochrome bitmap and would yield another. The minimum of 1 matters for an empty client
      // area: a width or height of 0 also gives a monochrome bitmap.
      HBITMAP bitmap =
          CreateCompatibleBitmap(dc, std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom));
      {
        // The inner scope ends the selection before DeleteObject, since a bitmap still selected
        // into a DC cannot be deleted.
        const Selected selected(memory, bitmap);
        paint(memory, client);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
      }
      DeleteObject(bitmap);
      DeleteDC(memory);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_WINDOWPOSCHANGED:
      // Recorded at the first show only. sendPending moves and shows in one call, so the rectangle
      // read here is already the new place. With the work area ending at 1040, the window's bottom
      // at 980 and a scale of 1.25, the 60 device pixels become 48; a window reaching below the
      // floor gives a negative number.
      if ((reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW) != 0 && !firstAboveFloor_) {
        RECT at{};
        GetWindowRect(hwnd_, &at);
        firstAboveFloor_ = static_cast<int>(
            std::nearbyint(platform_.scale().logical(platform_.screen().work.bottom - at.bottom)));
      }
      break;
    case WM_NCHITTEST:
      // A disabled window lets presses through to what lies under it.
      if (!enabled_) return HTTRANSPARENT;
      break;
    case WM_SETCURSOR:
      // The low word is the hit-test code, so borders and caption keep their usual pointers.
      // Returning TRUE stops the default handling from setting the arrow again.
      if (crosshair_ && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_CROSS));
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // A disabled window takes no input: also not a press that was queued before a modal dialog
      // disabled it, and that its loop now delivers.
      if (IsWindowEnabled(hwnd_) == FALSE) return 0;
      platform_.noteMousePress(hwnd_);
      // The handler may destroy this window: nothing of it is touched afterwards.
      events_.onMouseDown(ButtonCode(msg));
      return 0;
    case WM_CLOSE:
      events_.onCloseRequest();  // the window stays; the core decides whether it goes
      return 0;
    case WM_GETOBJECT:
      // OBJID_CLIENT is -4, and a 64-bit lParam may carry it with or without the sign in its upper
      // half. Casting both sides to LONG compares the low 32 bits alone. Requests for other
      // objects get the system's standard answer.
      if (accessible_ && static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT))
        return LresultFromObject(__uuidof(IAccessible), wParam, accessible_.get());
      break;
    case kDefaultActionMessage:
      // A modal dialog disables the window: it takes no input then, a screen reader's neither.
      if (IsWindowEnabled(hwnd_) != FALSE) events_.onDefaultAction();
      return 0;
    case WM_MOUSEACTIVATE:
      // MA_NOACTIVATE still delivers the press, so onMouseDown hears of it although the window is
      // not activated.
      if (!dialog_) return MA_NOACTIVATE;  // a desktop toy leaves the keyboard where the user had it
      break;
    // IsDialogMessageW asks this when Enter is pressed. The window is not of the system's dialog
    // class, so it has to name its default button itself.
    case DM_GETDEFID:
      for (const Button& b : buttons_)
        if (b.isDefault) return MAKELRESULT(GetDlgCtrlID(b.hwnd), DC_HASDEFID);
      return 0;
    case WM_COMMAND: {
      // BN_CLICKED is 0, and so is the high word of the dialog manager's IDCANCEL command: Escape
      // passes this test just as a click does.
      if (HIWORD(wParam) != BN_CLICKED) break;
      // Escape, which the dialog manager sends as IDCANCEL, presses the cancel button.
      const bool escape = LOWORD(wParam) == IDCANCEL;
      // For Escape this finds no control, since no button is given the id IDCANCEL; the loop then
      // goes by isCancel instead of by handle.
      const HWND control = GetDlgItem(hwnd_, LOWORD(wParam));
      for (const Button& b : buttons_) {
        if (escape ? b.isCancel : b.hwnd == control) {
          const std::function<void()> onClick = b.onClick;  // the click may destroy this window
          onClick();
          return 0;
        }
      }
      return 0;
    }
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
    case WM_DISPLAYCHANGE:
    case WM_DPICHANGED:
      // The hidden window speaks for the whole program.
      return SendMessageW(platform_.owner(), msg, wParam, lParam);
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

// Relative to the corner of the screen or of the client area, whichever the twips were measured
// from. Width and height are rounded apart from the position, so a size does not vary by a pixel
// as the thing moves. At a scale of 1.25, a left of 120 twips is 8 logical and 10 device pixels, a
// width of 300 twips is 25, and a width of 0 becomes 1.
RECT Win32Window::deviceRect(const TwipsRect& rect) const {
  const Scale s = platform_.scale();
  const int left = s.deviceFromTwips(rect.left);
  const int top = s.deviceFromTwips(rect.top);
  return {left, top, left + std::max(1, s.deviceFromTwips(rect.width)),
          top + std::max(1, s.deviceFromTwips(rect.height))};
}

POINT Win32Window::devicePoint(float x, float y) const {
  const Scale s = platform_.scale();
  return {s.deviceFromTwips(x), s.deviceFromTwips(y)};
}

void Win32Window::setGeometry(const TwipsRect& rect) {
  rect_ = rect;
  RECT r = deviceRect(rect);
  const Monitor& screen = platform_.screen();
  // From the screen's corner to the virtual desktop: on a monitor whose bounds start at -1920, a
  // left of 10 becomes -1910. rect_ itself stays relative to the screen.
  OffsetRect(&r, screen.bounds.left, screen.bounds.top);
  if (!dialog_) {
    // A frame sets the left and then the top: the window goes there once, at the platform's next wait.
    pendingRect_ = r;
    platform_.sendLater();
    return;
  }
  // Grows the rectangle outwards by caption and border, so that the client area, not the frame,
  // lands on the design rectangle.
  AdjustWindowRectExForDpi(&r, kDialogStyle, FALSE, kDialogExStyle, static_cast<UINT>(platform_.scale().dpi));
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (centrePending_) flags |= SWP_NOMOVE;  // a centred window takes its place when first shown
  ::SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
}

// The width has been through the rounding to device pixels, so it can differ slightly from the
// width in twips that was asked for. 250 device pixels at a scale of 1.25 are 200 logical pixels,
// or 3000 twips.
float Win32Window::innerWidth() const {
  // A borderless window is all client area, and is about to be as wide as it was last made.
  if (pendingRect_)
    return static_cast<float>(platform_.scale().twips(pendingRect_->right - pendingRect_->left));
  RECT client;
  GetClientRect(hwnd_, &client);
  return static_cast<float>(platform_.scale().twips(client.right));
}

void Win32Window::show() {
  // isVisible counts a show that is still pending, so a second show before the next wait does
  // nothing.
  if (isVisible()) return;
  if (centrePending_) {
    // Done once: a dialog shown again appears where the user left it. The whole frame is centred,
    // not the client area; in a work area 1920 wide, a frame of 400 gets its left edge at 760.
    centrePending_ = false;
    const PixelRect& work = platform_.screen().work;
    RECT frame;
    GetWindowRect(hwnd_, &frame);
    const int w = frame.right - frame.left;
    const int h = frame.bottom - frame.top;
    ::SetWindowPos(hwnd_, nullptr, work.left + (work.right - work.left - w) / 2,
                   work.top + (work.bottom - work.top - h) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The scene's borderless windows are shown where they were last and moved in the same frame: they
  // appear at the platform's next wait, where the frame put them, not for a moment where they were.
  if (unmanaged_) {
    showPending_ = true;
    platform_.sendLater();
    return;
  }
  sendPending();  // shown where it was last put
  ShowWindow(hwnd_, dialog_ ? SW_SHOW : SW_SHOWNOACTIVATE);
}

void Win32Window::sendPending() {
  // Both pending values are taken out before SetWindowPos, which sends messages to the window
  // while it runs: a call that comes back in here finds nothing left to do.
  const bool show = std::exchange(showPending_, false);
  std::optional<RECT> to = std::exchange(pendingRect_, std::nullopt);
  RECT now{};
  // A window that already stands there is not moved again; without a show either, no call is made
  // at all.
  if (to && GetWindowRect(hwnd_, &now) && EqualRect(&now, &*to)) to.reset();
  if (!show && !to) return;
  // SWP_NOZORDER is left out for a show, so that HWND_TOP takes effect; a mere move keeps the
  // window's place in the z-order.
  UINT flags = SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_NOZORDER);
  if (!to) flags |= SWP_NOMOVE | SWP_NOSIZE;
  const RECT r = to.value_or(RECT{});
  ::SetWindowPos(hwnd_, show ? HWND_TOP : nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
}

void Win32Window::hide() {
  // A show and a hide within one frame cancel out, and the window never appears. pendingRect_
  // stays, so a hidden window still goes to its new place.
  showPending_ = false;
  ShowWindow(hwnd_, SW_HIDE);
  if (accessible_ && accessible_->role() == AccessibleRole::Notification) {
    accessible_->setName({});
    SetWindowTextW(hwnd_, L"");
  }
}

bool Win32Window::isVisible() const {
  return showPending_ || IsWindowVisible(hwnd_) != FALSE;
}

// Blocks until endModal, the window's destruction or the end of the message stream, dispatching
// the whole program's messages meanwhile. Calls may nest: the previous modal dialog is remembered
// and gets the keyboard navigation back afterwards.
void Win32Window::showModal() {
  // A copy of the pointer, because the flag must outlive the window if a handler destroys it.
  const std::shared_ptr<bool> alive = alive_;
  modalEnded_ = false;
  const HWND previousDialog = platform_.modalDialog();
  {
    // Held only for this block, so the other windows are enabled again before hide. Hiding the
    // active window while they were all disabled would let the system activate another program's
    // window.
    const auto others = platform_.disableOthers(hwnd_);
    show();
    SetForegroundWindow(hwnd_);
    for (const Button& b : buttons_)
      if (b.isDefault) SetFocus(b.hwnd);
    platform_.setModalDialog(hwnd_);
    MSG msg;
    // The order of the tests matters: modalEnded_ belongs to the window and may be read only while
    // *alive holds.
    while (*alive && !modalEnded_) {
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      // 0 means WM_QUIT, which this loop has now swallowed, and -1 an error. Either way a quit
      // message is posted again, with the original exit code or 1.
      if (got <= 0) {
        PostQuitMessage(got == 0 ? static_cast<int>(msg.wParam) : 1);  // for the outer loop
        break;
      }
      platform_.dispatch(msg);
    }
    platform_.setModalDialog(previousDialog);
  }
  if (!*alive) return;  // destroyed from inside the loop
  hide();
}

// May be called from a handler inside the loop or from elsewhere. The flag alone would go
// unnoticed while GetMessageW waits for a message.
void Win32Window::endModal() {
  modalEnded_ = true;
  PostMessageW(hwnd_, WM_NULL, 0, 0);  // wakes the loop
}

void Win32Window::setPicture(const Picture& picture) {
  picture_ = std::make_shared<const Dib>(picture);
  invalidate();
}

void Win32Window::setBackColor(Rgb color) {
  backColor_ = ToColorRef(color);
  invalidate();
}

// Drops the printed text only; picture, images, lines and labels stay.
void Win32Window::clearDrawing() {
  printed_.clear();
  invalidate();
}

// Measures with the font at the real scale, the one paint prints with, and turns the result back
// into twips: 50 device pixels at 1.25 are 40 logical pixels, or 600 twips.
float Win32Window::textWidth(std::string_view text) {
  HDC dc = GetDC(hwnd_);
  const SIZE size = MeasureText(dc, font_.get(), Widen(text));
  ReleaseDC(hwnd_, dc);
  return static_cast<float>(platform_.scale().twips(size.cx));
}

float Win32Window::textHeight(std::string_view text) {
  HDC dc = GetDC(hwnd_);
  const SIZE size = MeasureText(dc, font_.get(), Widen(text));
  ReleaseDC(hwnd_, dc);
  return static_cast<float>(platform_.scale().twips(size.cy));
}

// The point is the text's top-left corner. Each call adds an entry, so printing twice in one place
// draws both strings until clearDrawing.
void Win32Window::print(float x, float y, std::string_view text) {
  printed_.push_back({x, y, Widen(text)});
  invalidate();
}

// labels_ owns the state and the returned object only refers to it, so dropping that object leaves
// the label on the window.
std::unique_ptr<NativeLabel> Win32Window::addLabel(const LabelSpec& props) {
  auto state = std::make_shared<LabelState>();
  state->caption = Widen(props.caption);
  state->rect = props.rect;
  state->fontSpec = props.font;
  // Without a face of its own the label's font stays null, and paint uses the window's font.
  if (!props.font.face.empty()) state->font = MakeFont(props.font, platform_.scale());
  state->centred = props.centred;
  state->transparent = props.transparent;
  labels_.push_back(state);
  invalidate();
  return std::make_unique<Win32Label>(hwnd_, std::move(state));
}

void Win32Window::addLine(const LineSpec& props) {
  lines_.push_back(props);
  invalidate();
}

void Win32Window::addImage(const ImageSpec& props) {
  if (props.picture == nullptr) return;
  images_.push_back({props.rect, std::make_shared<const Dib>(*props.picture)});
  invalidate();
}

void Win32Window::addButton(const ButtonSpec& props, std::function<void()> onClick) {
  // The default button gets IDOK, the others count on from 100 by their place in the list: after a
  // default button, the second one is 101.
  const int id = props.isDefault ? IDOK : kFirstButtonId + static_cast<int>(buttons_.size());
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (props.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  HWND button =
      CreateWindowExW(0, L"BUTTON", Widen(props.caption).c_str(), style, 0, 0, 1, 1, hwnd_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), platform_.instance(), nullptr);
  // The control gets the handle but does not own the font, so rescale must send the new one
  // whenever it replaces font_.
  SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  const std::weak_ptr<bool> alive = alive_;
  buttons_.push_back({button, props.rect,
                      [alive, onClick = std::move(onClick)] {
                        const auto owner = alive.lock();
                        // The lock alone is not enough: showModal's copy can keep the flag in
                        // existence after the destructor has set it to false.
                        if (owner && *owner) onClick();
                      },
                      props.isDefault, props.isCancel});
  placeButton(buttons_.back());
}

// A child's position counts from the client area's corner, so the screen's offset is not added
// here.
void Win32Window::placeButton(const Button& button) {
  const RECT r = deviceRect(button.rect);
  ::SetWindowPos(button.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Ignored unless this is a notification that is showing or about to show. Both names are set
// before the events go out, because a screen reader asks for the name in answer to them.
void Win32Window::announce(std::string_view text) {
  if (!accessible_ || accessible_->role() != AccessibleRole::Notification || !isVisible()) return;
  const std::wstring name = Widen(text);
  accessible_->setName(name);
  SetWindowTextW(hwnd_, name.c_str());
  // A screen reader reads out an alert's name as it comes, and hears of the new name.
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd_, OBJID_CLIENT, CHILDID_SELF);
  NotifyWinEvent(EVENT_SYSTEM_ALERT, hwnd_, OBJID_CLIENT, CHILDID_SELF);
}

// The window keeps no hold on the timer: it lives as long as the returned pointer, and ticks
// through the platform's hidden window.
std::unique_ptr<NativeTimer> Win32Window::addTimer(std::function<void()> onTick) {
  return std::make_unique<Win32Timer>(platform_, std::move(onTick));
}

void Win32Window::rememberOutline(std::vector<RECT> logicalRects) {
  outline_ = std::move(logicalRects);
}

// Builds the block ExtCreateRegion expects, a 32-byte header followed by 16 bytes for each
// rectangle: three rectangles make 80 bytes. False means there is no outline or the system refused
// it.
bool Win32Window::applyOutline() {
  if (!outline_) return false;
  const Scale s = platform_.scale();
  std::vector<std::byte> data(sizeof(RGNDATAHEADER) + outline_->size() * sizeof(RECT));
  auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
  header->dwSize = sizeof(RGNDATAHEADER);
  header->iType = RDH_RECTANGLES;
  header->nCount = static_cast<DWORD>(outline_->size());
  header->nRgnSize = static_cast<DWORD>(outline_->size() * sizeof(RECT));
  RECT bound{0, 0, 0, 0};
  auto* rects = reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER));
  for (std::size_t i = 0; i < outline_->size(); ++i) {
    rects[i] = DeviceRect((*outline_)[i], s);
    // UnionRect ignores an empty rectangle, so starting from zeros does not stretch the bounds to
    // the origin.
    UnionRect(&bound, &bound, &rects[i]);
  }
  header->rcBound = bound;
  HRGN region =
      ::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<RGNDATA*>(data.data()));
  if (region == nullptr) return false;
  return ::SetWindowRgn(hwnd_, region, TRUE) != 0;  // the system owns the region from here on
}

// Works from the stored twips and logical pixels, never from the last device values, so repeated
// changes of scale add up no rounding errors. font_ comes first, since the buttons are then given
// its handle.
void Win32Window::rescale() {
  font_ = MakeFont(fontSpec_, platform_.scale());
  for (const auto& label : labels_)
    if (label->font) label->font = MakeFont(label->fontSpec, platform_.scale());
  for (const Button& b : buttons_) {
    SendMessageW(b.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    placeButton(b);
  }
  setGeometry(rect_);
  if (outline_) applyOutline();
  invalidate();
}

// Changes only the record, as the window has already moved: 10 logical pixels to the right add 150
// twips. Without this, the next rescale would put the window back where the core had it.
void Win32Window::movedBySystem(int dx, int dy) {
  rect_.left = static_cast<float>(rect_.left + dx * kTwipsPerLogicalPixel);
  rect_.top = static_cast<float>(rect_.top + dy * kTwipsPerLogicalPixel);
}

// The order is the stacking: background, picture, printed text, images, lines, labels, each
// covering what came before.
void Win32Window::paint(HDC dc, const RECT& client) {
  const Scale s = platform_.scale();
  const Brush back(CreateSolidBrush(backColor_));
  FillRect(dc, &client, back.get());
  if (picture_) picture_->draw(dc, 0, 0, s);

  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  {
    const Selected font(dc, font_.get());
    for (const Printed& p : printed_) {
      const POINT at = devicePoint(p.x, p.y);
      TextOutW(dc, at.x, at.y, p.text.data(), static_cast<int>(p.text.size()));
    }
  }
  for (const Image& image : images_) {
    const POINT at = devicePoint(image.rect.left, image.rect.top);
    image.dib->draw(dc, at.x, at.y, s);
  }
  for (const LineSpec& line : lines_) {
    const COLORREF colour = line.defaultColor ? GetSysColor(COLOR_WINDOWTEXT) : ToColorRef(line.color);
    const Pen pen = MakePen(colour, s.device(line.width));
    const Selected selected(dc, pen.get());
    const POINT from = devicePoint(line.x1, line.y1);
    const POINT to = devicePoint(line.x2, line.y2);
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
  }
  for (const auto& label : labels_) {
    RECT r = deviceRect(label->rect);
    // An opaque label wipes its whole rectangle with the background colour first, including any
    // line or image under it.
    if (!label->transparent) {
      FillRect(dc, &r, back.get());
    }
    const Selected font(dc, label->font ? label->font.get() : font_.get());
    // DT_NOPREFIX draws an ampersand as it is instead of underlining the next letter. Text is
    // clipped to the label's rectangle and breaks only at line breaks in the caption.
    DrawTextW(dc, label->caption.c_str(), static_cast<int>(label->caption.size()), &r,
              DT_TOP | DT_NOPREFIX | (label->centred ? DT_CENTER : DT_LEFT));
  }
}

void Win32Label::setCaption(const std::string& caption) {
  // The lock fails once the window object is gone, and then the stored handle is not used either.
  if (const auto state = state_.lock()) {
    state->caption = Widen(caption);
    InvalidateRect(window_, nullptr, FALSE);
  }
}

void Win32Label::setRect(const TwipsRect& rect) {
  if (const auto state = state_.lock()) {
    state->rect = rect;
    // The whole window is repainted, since the label's old place needs it as much as the new one.
    InvalidateRect(window_, nullptr, FALSE);
  }
}

// Starts disabled with an interval of 0; it runs once it has both a non-zero interval and
// setEnabled(true), in either order.
Win32Timer::Win32Timer(Win32Platform& platform, std::function<void()> onTick)
    : platform_(platform), onTick_(std::move(onTick)), id_(platform.addTimer(*this)) {}

Win32Timer::~Win32Timer() {
  // KillTimer does not take back a WM_TIMER already in the queue, so the platform's entry is
  // erased as well.
  KillTimer(platform_.owner(), id_);
  platform_.removeTimer(id_);
}

void Win32Timer::setInterval(std::uint32_t ms) {
  if (ms == interval_) return;
  interval_ = ms;
  apply();
}

void Win32Timer::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  apply();
}

void Win32Timer::apply() {
  // SetTimer on a running timer starts its count afresh: only a new interval or a start does that.
  if (enabled_ && interval_ > 0) {
    SetTimer(platform_.owner(), id_, interval_, nullptr);
  } else {
    // Reached when disabled or when the interval is 0; a timer that was not running is left as it
    // was.
    KillTimer(platform_.owner(), id_);
  }
}

// enabled_ is tested again because a tick queued before the timer was disabled can still arrive.
void Win32Timer::tick() {
  // Nothing of the timer is touched after the tick: its handler may have destroyed it.
  if (enabled_) onTick_();
}

}  // namespace zumbelo::platform::win32

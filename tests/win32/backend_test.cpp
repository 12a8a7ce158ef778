// The Windows backend on the real Windows API: the program started in this process, its windows looked
// at through the same API. Each case runs in its own process (CTest runs one case a time), and puts the
// drag setting back as the program found it.
#include "platform/win32/windows_headers.h"
// The interface first, then <windows.h>: windows_headers.h must come before any other include.

#include <gtest/gtest.h>
#include <oleacc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"
#include "app/scene.h"
#include "app/startup.h"
#include "charm/frm_hand.h"
#include "charm/frm_version.h"
#include "fortune/categories.h"
#include "fortune/frm_dish.h"
#include "platform/win32/win32_platform.h"
#include "shapes/rgn_data.h"
#include "shapes/rgn_proc.h"
#include "stored_drag_setting.h"

namespace zumbelo::platform::win32 {
namespace {

// Pumps the message queue until `done` holds or the time is up.
template <typename Done>
bool PumpUntil(Win32Platform& platform, Done done, int timeoutMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    platform.doEvents();
    ::Sleep(5);
  }
  return true;
}

std::vector<HWND> ThreadWindows() {
  std::vector<HWND> found;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

class RunningProgram : public ::testing::Test {
 protected:
  void SetUp() override { platform_.start(program_); }
  void TearDown() override { RestoreDragFullWindows(program_.scene()); }

  HWND Charm() { return reinterpret_cast<HWND>(program_.scene().frmHand().hWnd()); }

  // Per-monitor aware before the platform reads the screen's scale, as zumbelo.exe's manifest makes it:
  // Windows (and Wine 10) tells an unaware process 96 dpi whatever the scale, and scales its windows.
  BOOL perMonitorAware_ = SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  Win32Platform platform_{GetModuleHandleW(nullptr)};
  Program program_{platform_};
};

// The scale the test desktop runs at: 100 % unless the run asks for another (ZUMBELO_EXPECT_DPI).
UINT ExpectedDpi() {
  wchar_t value[16] = {};
  if (GetEnvironmentVariableW(L"ZUMBELO_EXPECT_DPI", value, 16) == 0) return USER_DEFAULT_SCREEN_DPI;
  return static_cast<UINT>(_wtoi(value));
}

// Logical pixels to device pixels at `dpi`, ties to even.
LONG Device(double logical, UINT dpi) {
  return static_cast<LONG>(std::nearbyint(logical * dpi / 96));
}

// The outline as the screen shows it at `dpi`: each edge of each rectangle moved to its device pixel.
HRGN ScaledOutline(const RgnShape& record, UINT dpi) {
  std::vector<RECT> rects;
  for (std::uint32_t i = 0; i < record.nCount; ++i) {
    const Rect32& r = record.Buffer[i];
    rects.push_back({Device(r.left, dpi), Device(r.top, dpi), Device(r.right, dpi), Device(r.bottom, dpi)});
  }
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (const RECT& r : rects) {
    HRGN part = CreateRectRgnIndirect(&r);
    CombineRgn(region, region, part, RGN_OR);
    DeleteObject(part);
  }
  return region;
}

TEST_F(RunningProgram, CharmIsCutToItsOutlineAtTheScreensScaleAndStandsTopmost) {
  const UINT dpi = GetDpiForWindow(Charm());
  ASSERT_EQ(dpi, ExpectedDpi());
  RgnShape record;
  FillRgnCharmTablet(record);
  HRGN expected = ScaledOutline(record, dpi);
  HRGN actual = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(Charm(), actual), ERROR);
  EXPECT_TRUE(EqualRgn(actual, expected));
  DeleteObject(actual);
  DeleteObject(expected);

  EXPECT_TRUE(IsWindowVisible(Charm()));
  EXPECT_NE(GetWindowLongPtrW(Charm(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  RECT r;
  GetWindowRect(Charm(), &r);
  // 495 x 915 twips are 33 x 61 logical pixels, whatever the scale.
  EXPECT_EQ(r.right - r.left, Device(33, dpi));
  EXPECT_EQ(r.bottom - r.top, Device(61, dpi));
  EXPECT_EQ(platform_.twipsPerPixelX(), 15);

  // Centred, three of its heights above the floor line, which the backend takes from the work area.
  const int floor = platform_.GetSystemMetrics(SM_CYFULLSCREEN) + platform_.GetSystemMetrics(SM_CYCAPTION);
  EXPECT_EQ(r.top, Device(floor - 3 * 61, dpi));
  // Half the free width in whole twips, which need not be whole pixels.
  const int screenTwips = static_cast<int>(std::nearbyint(platform_.screenWidth()));
  EXPECT_EQ(r.left, Device(((screenTwips - 495) / 2) / 15.0, dpi));
}

// What the program's windows hear of the system's move: that it is asked for (with the left button's
// state then), and that it ends.
bool gMoveAsked = false;
bool gMoveAskedWithTheButtonUp = false;
bool gMoveEnded = false;
LRESULT CALLBACK NoteMoves(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent->message == WM_SYSCOMMAND && (sent->wParam & 0xFFF0) == SC_MOVE) {
    gMoveAsked = true;
    if ((GetKeyState(VK_LBUTTON) & 0x8000) == 0) gMoveAskedWithTheButtonUp = true;
  }
  if (code == HC_ACTION && sent->message == WM_EXITSIZEMOVE) gMoveEnded = true;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void LetTheButtonGo() {
  INPUT up{};
  up.type = INPUT_MOUSE;
  up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, &up, sizeof(up));
}

// A move that is still running is ended as a release ends it, from inside the move's own pump.
void CALLBACK EndMove(HWND, UINT, UINT_PTR, DWORD) {
  if (!gMoveAsked || gMoveEnded) return;
  LetTheButtonGo();
  if (HWND captured = GetCapture()) PostMessageW(captured, WM_LBUTTONUP, 0, 0);
}

TEST_F(RunningProgram, ALeftPressAsksForTheSystemsMoveOnlyWhileTheButtonIsStillDown) {
  struct Case {
    const char* what;
    bool releasedAtOnce;  // the release is in the queue before the program reads the press
    bool moves;
  };
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &NoteMoves, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  for (const Case& c : {Case{"a press held down", false, true},
                        Case{"a click whose release the pump before the drag reads", true, false}}) {
    RECT r;
    GetWindowRect(Charm(), &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    std::vector<INPUT> inputs(c.releasedAtOnce ? 2 : 1);
    for (INPUT& input : inputs) input.type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    if (c.releasedAtOnce) inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    gMoveAsked = gMoveAskedWithTheButtonUp = gMoveEnded = false;
    const UINT_PTR end = SetTimer(nullptr, 0, 50, &EndMove);
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
    PumpUntil(
        platform_, [] { return gMoveAsked; }, 1000);
    PumpUntil(
        platform_, [] { return gMoveEnded; }, c.moves ? 1000 : 200);
    KillTimer(nullptr, end);
    if ((GetKeyState(VK_LBUTTON) & 0x8000) != 0) {  // no move took the release
      LetTheButtonGo();
      PumpUntil(
          platform_, [] { return (GetKeyState(VK_LBUTTON) & 0x8000) == 0; }, 1000);
    }
    EXPECT_EQ(gMoveAsked, c.moves) << c.what;
    EXPECT_FALSE(gMoveAskedWithTheButtonUp)
        << c.what << ": the move would follow the pointer until the next click";
  }
  UnhookWindowsHookEx(hook);
}

TEST_F(RunningProgram, NoWindowHasATaskbarEntry) {
  const std::vector<HWND> windows = ThreadWindows();
  int ours = 0;
  for (HWND hwnd : windows) {
    // The system's own hidden windows of the thread (an input method's, say) never show.
    const bool mine = ClassOf(hwnd) == L"Zumbelo";
    if (!mine && !IsWindowVisible(hwnd)) continue;
    ours += mine ? 1 : 0;
    const LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    // The taskbar lists unowned windows that are not tool windows, and any window marked as an app's.
    EXPECT_EQ(ex & WS_EX_APPWINDOW, 0) << std::hex << hwnd;
    const bool owned = GetWindow(hwnd, GW_OWNER) != nullptr;
    EXPECT_TRUE(owned || (ex & WS_EX_TOOLWINDOW) != 0) << std::hex << hwnd;
  }
  EXPECT_GE(ours, 3);  // the slip, the charm, the bean...
}

// What the menu showed, read from inside its own loop.
std::vector<std::wstring> gMenuCaptions;
std::vector<std::wstring> gSubmenuCaptions;

RECT gMenuRect{};
int gMenuHilite = -1;

std::vector<std::wstring> Captions(HMENU menu) {
  std::vector<std::wstring> captions;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
    if (info.fType & MFT_SEPARATOR) {
      captions.push_back(L"-");
      continue;
    }
    wchar_t text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
    captions.push_back(text);
  }
  return captions;
}

void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  for (HWND hwnd : ThreadWindows()) {
    if (ClassOf(hwnd) != L"#32768" || !IsWindowVisible(hwnd)) continue;
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(hwnd, MN_GETHMENU, 0, 0));
    if (menu == nullptr) continue;
    gMenuCaptions = Captions(menu);
    if (HMENU sub = GetSubMenu(menu, 0)) gSubmenuCaptions = Captions(sub);
    GetWindowRect(hwnd, &gMenuRect);
    // The item the keyboard is on, if any.
    gMenuHilite = -1;
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
      if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) gMenuHilite = i;
    KillTimer(nullptr, timer);
    EndMenu();
    return;
  }
}

std::wstring Wide(std::string_view utf8) {
  std::wstring out(utf8.size(), L'\0');
  out.resize(static_cast<std::size_t>(MultiByteToWideChar(
      CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), static_cast<int>(out.size()))));
  return out;
}

// The window's accessible object, as a screen reader asks the window for it.
struct Accessible {
  explicit Accessible(HWND hwnd) {
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))))
      object = nullptr;
  }
  ~Accessible() {
    if (object != nullptr) object->Release();
  }
  Accessible(const Accessible&) = delete;
  Accessible& operator=(const Accessible&) = delete;
  static VARIANT Self() {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
  }
  template <typename Get>
  std::wstring Text(Get get) const {
    BSTR text = nullptr;
    if ((object->*get)(Self(), &text) != S_OK || text == nullptr) return {};
    std::wstring out(text, SysStringLen(text));
    SysFreeString(text);
    return out;
  }
  long Role() const {
    VARIANT role;
    VariantInit(&role);
    return object->get_accRole(Self(), &role) == S_OK && role.vt == VT_I4 ? role.lVal : -1;
  }
  IAccessible* object = nullptr;
};

std::wstring WindowText(HWND hwnd) {
  wchar_t text[128] = {};
  GetWindowTextW(hwnd, text, 128);
  return text;
}

TEST_F(RunningProgram, TheCharmIsAPushButtonWhosePressOpensTheMenuBesideItForTheKeyboard) {
  const Accessible charm(Charm());
  ASSERT_NE(charm.object, nullptr);
  EXPECT_EQ(charm.Text(&IAccessible::get_accName), L"Zumbelo");
  EXPECT_EQ(charm.Text(&IAccessible::get_accDescription), L"何を占うの？");
  EXPECT_EQ(charm.Role(), ROLE_SYSTEM_PUSHBUTTON);
  EXPECT_EQ(charm.Text(&IAccessible::get_accDefaultAction), L"Press");
  gMenuCaptions.clear();
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, &ReadOpenMenu);
  ASSERT_EQ(charm.object->accDoDefaultAction(Accessible::Self()), S_OK);
  ASSERT_TRUE(PumpUntil(platform_, [] { return !gMenuCaptions.empty(); }));
  KillTimer(nullptr, timer);
  EXPECT_EQ(gMenuCaptions.front(), L"何を占うの？");
  RECT r;
  GetWindowRect(Charm(), &r);
  EXPECT_NEAR(gMenuRect.left, r.right, 2) << "the menu opens right of the charm";
  EXPECT_EQ(gMenuHilite, 0) << "the keyboard is on the first item";
}

TEST_F(RunningProgram, ALaterStartsRequestOpensTheMenu) {
  gMenuCaptions.clear();
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, &ReadOpenMenu);
  ASSERT_TRUE(Win32Platform::AskRunningForMenu());
  ASSERT_TRUE(PumpUntil(platform_, [] { return !gMenuCaptions.empty(); }));
  KillTimer(nullptr, timer);
  EXPECT_EQ(gMenuCaptions.front(), L"何を占うの？");
}

TEST_F(RunningProgram, TheSlipSaysItsFortuneWhileItShowsAndNothingOnceHidden) {
  const HWND slip = reinterpret_cast<HWND>(program_.scene().frmDish().hWnd());
  const Accessible object(slip);
  ASSERT_NE(object.object, nullptr);
  EXPECT_EQ(object.Role(), ROLE_SYSTEM_ALERT);
  EXPECT_EQ(object.Text(&IAccessible::get_accName), L"") << "hidden, it says nothing";
  program_.scene().frmDish().Show();
  ASSERT_TRUE(PumpUntil(platform_, [&] { return IsWindowVisible(slip) != FALSE; }));
  program_.scene().frmDish().Announce("仕事運 前途多難");
  EXPECT_EQ(object.Text(&IAccessible::get_accName), L"仕事運 前途多難");
  EXPECT_EQ(WindowText(slip), L"仕事運 前途多難");
  program_.scene().frmDish().Hide();
  EXPECT_EQ(object.Text(&IAccessible::get_accName), L"");
  EXPECT_EQ(WindowText(slip), L"");
}

TEST_F(RunningProgram, ARightPressOpensTheMenuWithTheCaptionsInOrder) {
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, &ReadOpenMenu);
  PostMessageW(Charm(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
  ASSERT_TRUE(PumpUntil(platform_, [] { return !gMenuCaptions.empty(); }));
  KillTimer(nullptr, timer);
  EXPECT_EQ(gMenuCaptions,
            (std::vector<std::wstring>{L"何を占うの？", L"-", L"バージョン情報", L"-", L"終了"}));
  std::vector<std::wstring> categories;
  for (const FortuneCategory& c : Categories()) categories.push_back(Wide(c.title));
  EXPECT_EQ(gSubmenuCaptions, categories);
}

// Enter goes to whatever has the keyboard focus in the dialog, as a user's key press does.
void CALLBACK PressEnter(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND focus = GetFocus();
  if (focus == nullptr) return;  // not up yet
  KillTimer(nullptr, timer);
  PostMessageW(focus, WM_KEYDOWN, VK_RETURN, 0);
  PostMessageW(focus, WM_KEYUP, VK_RETURN, 0);
}

void CALLBACK PressEscape(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND focus = GetFocus();
  if (focus == nullptr) return;  // not up yet
  KillTimer(nullptr, timer);
  PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageW(focus, WM_KEYUP, VK_ESCAPE, 0);
}

// Nothing else would end the dialog: the test fails rather than waiting for ever.
void CALLBACK GiveUp(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  ADD_FAILURE() << "the key did not close the version dialog";
  for (HWND hwnd : ThreadWindows())
    if (IsWindowVisible(hwnd) && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION)
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

// The charm, looked at while the dialog is up: it takes no input meanwhile.
HWND gCharm = nullptr;
bool gCharmDisabled = false;
void CALLBACK NoteCharmState(HWND, UINT, UINT_PTR, DWORD) {
  if (!IsWindowEnabled(gCharm)) gCharmDisabled = true;
}

TEST_F(RunningProgram, TheVersionDialogIsModalAndEnterPressesItsDefaultButton) {
  gCharm = Charm();
  const UINT_PTR enter = SetTimer(nullptr, 0, 300, &PressEnter);
  const UINT_PTR giveUp = SetTimer(nullptr, 0, 10000, &GiveUp);
  const UINT_PTR look = SetTimer(nullptr, 0, 100, &NoteCharmState);
  program_.scene().frm_Version().ShowModal();
  KillTimer(nullptr, enter);
  KillTimer(nullptr, giveUp);
  KillTimer(nullptr, look);
  EXPECT_TRUE(gCharmDisabled);
  EXPECT_TRUE(IsWindowEnabled(Charm()));
  EXPECT_FALSE(program_.scene().frm_Version().IsLoaded());
}

TEST_F(RunningProgram, EscapeClosesTheVersionDialogAsOkDoes) {
  const UINT_PTR escape = SetTimer(nullptr, 0, 300, &PressEscape);
  const UINT_PTR giveUp = SetTimer(nullptr, 0, 10000, &GiveUp);
  program_.scene().frm_Version().ShowModal();
  KillTimer(nullptr, escape);
  KillTimer(nullptr, giveUp);
  EXPECT_FALSE(program_.scene().frm_Version().IsLoaded());
  EXPECT_TRUE(IsWindowEnabled(Charm()));
}

// The message box of this process, as the user reads it: "caption | text". Presses its OK button once
// read. Whether it stands above the topmost charm is not looked at: Windows gives an MB_TOPMOST box
// WS_EX_TOPMOST, Wine 8 does not. Ends the process with code 4 when no box shows within ten seconds.
void ReadAndDismissMessageBox() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    struct Search {
      DWORD process = GetCurrentProcessId();
      HWND box = nullptr;
    } search;
    EnumWindows(
        [](HWND hwnd, LPARAM data) {
          auto& s = *reinterpret_cast<Search*>(data);
          DWORD process = 0;
          GetWindowThreadProcessId(hwnd, &process);
          if (process == s.process && IsWindowVisible(hwnd) && ClassOf(hwnd) == L"#32770") s.box = hwnd;
          return s.box == nullptr ? TRUE : FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.box != nullptr) {
      wchar_t caption[64] = {};
      GetWindowTextW(search.box, caption, 64);
      // The text's control has another id on Wine than on Windows: the one static with text.
      std::wstring text;
      for (HWND child = GetWindow(search.box, GW_CHILD); child != nullptr;
           child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t part[128] = {};
        if (ClassOf(child) == L"Static" && GetWindowTextW(child, part, 128) > 0) text = part;
      }
      std::fprintf(stderr, "box: %ls | %ls\n", caption, text.c_str());
      std::fflush(stderr);
      PostMessageW(search.box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(search.box, IDOK)));
      return;
    }
    ::Sleep(20);
  }
  std::fprintf(stderr, "no message box\n");
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), 4);
}

// Runs the path a window takes when Windows refuses its outline's bytes, with the drag setting changed
// as a running program has it: the path ends the process, so this runs in a child of the test.
void FailToReadAnOutline(int found) {
  Win32Platform platform(GetModuleHandleW(nullptr));
  Program program(platform);
  Scene& scene = program.scene();
  scene.SavedDragFullWindows = found;
  SetSessionDragSetting(found == 0 ? 1 : 0);
  BuildRgnTable(scene);
  scene.RgnTable[shape::kStar].dwSize = 0;  // a header of no size: ExtCreateRegion refuses it
  std::thread(&ReadAndDismissMessageBox).detach();
  ApplyRgnRegion(scene, shape::kStar, scene.frmHand());
}

// The user reads why in a message box, the drag setting goes back as the program found it, and the
// process ends of itself once the box is closed.
TEST(Win32ShapingFailure, TellsTheUserPutsTheSettingBackAndEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int found = SessionDragSetting();
  const int stored = StoredDragSetting();
  ASSERT_GE(found, 0);
  EXPECT_EXIT(FailToReadAnOutline(found), ::testing::ExitedWithCode(0),
              "box: Zumbelo \\| It failed in reading of region data\\.");
  EXPECT_EQ(SessionDragSetting(), found);
  EXPECT_EQ(StoredDragSetting(), stored) << "the user's profile is never written";
  SetSessionDragSetting(found);  // as found, whatever the child did
}

}  // namespace
}  // namespace zumbelo::platform::win32

// zumbelo.exe from outside, as a user's desktop sees it: started as a process of its own, driven with
// window messages, its drag setting read back from the profile and the session, its windows found by
// size and checked by place and by the pixels on the screen, a screenshot kept at each stage. Where Wine
// differs from Windows, docs/windows.md says so; the checks hold on both.
#include "platform/win32/windows_prelude.h"
// <windows.h> first, as every Windows build of the project reads it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "stored_drag_setting.h"

namespace {

using Clock = std::chrono::steady_clock;

// Device pixels at the desktop's scale: the program counts 15 twips a logical pixel, and a logical
// pixel is dpi / 96 device pixels a side, rounded ties to even as the program rounds. This process
// sees device pixels too (EndToEnd's SetUp).
LONG Scaled(LONG logical) {
  return static_cast<LONG>(std::nearbyint(logical * static_cast<double>(GetDpiForSystem()) / 96));
}
SIZE Scaled(SIZE logical) {
  return {Scaled(logical.cx), Scaled(logical.cy)};
}
// The floor line, a window's top and its height are each whole logical pixels: above 100 % an edge may
// land up to two device pixels off the one it is measured against.
LONG EdgeTolerance() {
  return GetDpiForSystem() == USER_DEFAULT_SCREEN_DPI ? 0 : 2;
}
SIZE CharmSize() {
  return Scaled({33, 61});  // 495 x 915 twips
}
SIZE SlipSize() {
  return Scaled({42, 112});  // 630 x 1680 twips
}
SIZE BeanSize() {
  return Scaled({20, 20});  // 300 x 300 twips
}
SIZE SparkSize() {
  return Scaled({11, 11});  // 165 x 165 twips
}

RECT WorkArea() {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

RECT ScreenRect() {
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

std::wstring ExeDirectory() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path);
  return dir.substr(0, dir.find_last_of(L"\\/") + 1);
}

template <typename Done>
bool WaitFor(Done done, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

std::vector<HWND> TopLevelWindowsOf(DWORD pid) {
  struct Search {
    DWORD pid;
    std::vector<HWND> found;
  } search{pid, {}};
  EnumWindows(
      [](HWND hwnd, LPARAM param) {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (owner == s->pid) s->found.push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

SIZE SizeOf(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// What the program shows, for a failure's message.
std::string Describe(DWORD pid) {
  std::ostringstream text;
  text << "dpi " << GetDpiForSystem() << "; visible:";
  for (HWND hwnd : TopLevelWindowsOf(pid)) {
    if (!IsWindowVisible(hwnd)) continue;
    const SIZE s = SizeOf(hwnd);
    text << ' ' << s.cx << 'x' << s.cy;
  }
  return text.str();
}

// A visible window of the program with this size, or none.
HWND VisibleWindow(DWORD pid, const wchar_t* cls, SIZE size = {0, 0}) {
  for (HWND hwnd : TopLevelWindowsOf(pid)) {
    if (!IsWindowVisible(hwnd) || ClassOf(hwnd) != cls) continue;
    const SIZE s = SizeOf(hwnd);
    if (size.cx == 0 || (s.cx == size.cx && s.cy == size.cy)) return hwnd;
  }
  return nullptr;
}

// What the screen shows in a rectangle, as a top-down DIB of this many bits a pixel.
class ScreenCapture {
 public:
  ScreenCapture(const RECT& area, WORD bitsPerPixel) {
    header_ = {sizeof(BITMAPINFOHEADER),
               area.right - area.left,
               -(area.bottom - area.top),
               1,
               bitsPerPixel,
               BI_RGB,
               0,
               0,
               0,
               0,
               0};
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = header_;
    bitmap_ = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap_);
    BitBlt(memory, 0, 0, header_.biWidth, -header_.biHeight, screen, area.left, area.top, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
  }
  ~ScreenCapture() { DeleteObject(bitmap_); }
  ScreenCapture(const ScreenCapture&) = delete;
  ScreenCapture& operator=(const ScreenCapture&) = delete;

  const BITMAPINFOHEADER& header() const { return header_; }
  const void* bits() const { return bits_; }
  DWORD rowBytes() const { return static_cast<DWORD>((header_.biWidth * header_.biBitCount / 8 + 3) & ~3); }

 private:
  BITMAPINFOHEADER header_{};
  HBITMAP bitmap_ = nullptr;
  void* bits_ = nullptr;
};

// The whole screen as a BMP file under the build tree; the test stage turns it into a PNG.
void Screenshot(const std::string& name) {
  const ScreenCapture capture(ScreenRect(), 24);
  const DWORD size = capture.rowBytes() * static_cast<DWORD>(-capture.header().biHeight);
  const DWORD offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  const BITMAPFILEHEADER file{0x4D42, offset + size, 0, 0, offset};
  const std::wstring dir = ExeDirectory() + L"..\\windows-screenshots\\";
  CreateDirectoryW(dir.c_str(), nullptr);
  const UINT dpi = GetDpiForSystem();
  const std::string stem = dpi == USER_DEFAULT_SCREEN_DPI ? name : name + "-" + std::to_string(dpi) + "dpi";
  const std::wstring path = dir + std::wstring(stem.begin(), stem.end()) + L".bmp";
  std::ofstream out(path.c_str(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&capture.header()), sizeof capture.header());
  out.write(static_cast<const char*>(capture.bits()), static_cast<std::streamsize>(size));
}

// What the screen shows inside a window's outline that the program's pictures never show there: the
// ground the outline cuts away (the charm's green, the slip's magenta) or the window's background.
struct OutlineFaults {
  int count = 0;
  std::string first;
};

OutlineFaults LookInsideOutline(HWND hwnd, COLORREF background) {
  OutlineFaults faults;
  RECT frame;
  GetWindowRect(hwnd, &frame);
  HRGN outline = CreateRectRgn(0, 0, 0, 0);
  if (GetWindowRgn(hwnd, outline) == ERROR) {
    DeleteObject(outline);
    return {1, "no outline"};
  }
  const int w = frame.right - frame.left;
  const int h = frame.bottom - frame.top;
  const ScreenCapture capture(frame, 32);
  const auto* pixels = static_cast<const std::uint32_t*>(capture.bits());
  const std::uint32_t forbidden[] = {0x00FF00, 0xFF00FF,
                                     std::uint32_t{GetRValue(background)} << 16 |
                                         std::uint32_t{GetGValue(background)} << 8 | GetBValue(background)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!PtInRegion(outline, x, y)) continue;
      const std::uint32_t colour = pixels[y * w + x] & 0xFFFFFF;
      if (std::find(std::begin(forbidden), std::end(forbidden), colour) == std::end(forbidden)) continue;
      if (faults.count++ == 0) {
        char text[64];
        std::snprintf(text, sizeof text, "#%06X at %d,%d of %dx%d", colour, x, y, w, h);
        faults.first = text;
      }
    }
  }
  DeleteObject(outline);
  return faults;
}

// A window may still be painting when it is first seen: clean within a few seconds, or the last faults.
OutlineFaults SettledFaults(HWND hwnd, COLORREF background) {
  OutlineFaults faults;
  const auto end = Clock::now() + std::chrono::seconds(3);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    faults = LookInsideOutline(hwnd, background);
  } while (faults.count > 0 && Clock::now() < end);
  return faults;
}

class Zumbelo {
 public:
  // `arguments`: what follows the program's name on its command line.
  explicit Zumbelo(const std::wstring& arguments = L"") {
    std::wstring command = L"\"" + ExeDirectory() + L"zumbelo.exe\"" + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    started_ = Clock::now();
    ok_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                         &process_) != FALSE;
  }
  ~Zumbelo() {
    if (!ok_) return;
    if (running()) TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  bool started() const { return ok_; }
  DWORD pid() const { return process_.dwProcessId; }
  bool running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
  // As a crash or the task manager ends it: no handler of the program runs.
  void kill() const { TerminateProcess(process_.hProcess, 9); }
  bool exitsWithin(int ms) const {
    return WaitForSingleObject(process_.hProcess, static_cast<DWORD>(ms)) == 0;
  }
  DWORD exitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }
  HWND charm() const { return VisibleWindow(pid(), L"Zumbelo", CharmSize()); }
  HWND waitForCharm() {
    HWND found = nullptr;
    WaitFor([&] { return (found = charm()) != nullptr; }, 20000);
    if (found == nullptr) ADD_FAILURE() << "no charm: " << Describe(pid());
    if (found != nullptr)
      std::printf(
          "start to charm: %lld ms\n",
          static_cast<long long>(
              std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count()));
    return found;
  }
  HWND menu() const { return VisibleWindow(pid(), L"#32768"); }

 private:
  PROCESS_INFORMATION process_{};
  Clock::time_point started_;
  bool ok_ = false;
};

// A right press on the charm, as the mouse gives it; the popup menu follows.
HWND OpenMenu(const Zumbelo& z) {
  PostMessageW(z.charm(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 20));
  HWND menu = nullptr;
  WaitFor([&] { return (menu = z.menu()) != nullptr; }, 5000);
  // The window manager may map the pressed charm again just after the menu shows, and Wine reports a
  // pointer move for it that unchooses the menu's item; the posted keys must come after that move.
  if (menu != nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return menu;
}

void Key(HWND menu, WORD key) {
  PostMessageW(menu, WM_KEYDOWN, key, 0);
  PostMessageW(menu, WM_KEYUP, key, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

// The keyboard walks the menu as a user's would: down to an item, Enter to run it.
void PickExit(HWND menu) {
  for (int i = 0; i < 3; ++i) Key(menu, VK_DOWN);  // 何を占うの？, バージョン情報, 終了
  Key(menu, VK_RETURN);
}

// The category submenu's first entry, run from the charm's menu: a draw starts.
void StartADraw(const Zumbelo& z, bool screenshots) {
  HWND menu = OpenMenu(z);
  ASSERT_NE(menu, nullptr);
  if (screenshots) Screenshot("draw-2-menu");
  Key(menu, VK_DOWN);   // 何を占うの？
  Key(menu, VK_RIGHT);  // its submenu, at 運勢
  if (screenshots) Screenshot("draw-3-submenu");
  Key(z.menu(), VK_RETURN);
}

// A draw as the screen shows it, watched from start to the slip at rest.
struct DrawSeen {
  std::optional<LONG> beanLowest;  // the lowest bottom edge the bean stood at once it bounced
  int sparks = 0;                  // sparks seen, and those of them wholly on the screen
  int sparksOnScreen = 0;
  HWND slip = nullptr;  // at rest: unmoved for half a second
};

DrawSeen WatchTheDraw(const Zumbelo& z) {
  DrawSeen seen;
  const RECT screen = ScreenRect();
  RECT slipAt{};
  auto slipMoved = Clock::now();
  // Within one step the program may move a window twice (the bean falls, then stands on the floor
  // line; a spark is shown where it was made, then moved to its place): a place counts once the window
  // is seen there at two looks running.
  std::map<HWND, RECT> before;
  // The fall may end with the bean seen a step below the floor line, in the tick that lands it there;
  // from its first move up (the landing or the first bounce) on, it never goes below its rebound.
  std::optional<LONG> beanStood;
  bool bounced = false;
  const auto end = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < end) {
    for (HWND hwnd : TopLevelWindowsOf(z.pid())) {
      if (ClassOf(hwnd) != L"Zumbelo") continue;
      RECT r;
      GetWindowRect(hwnd, &r);
      if (!IsWindowVisible(hwnd)) {
        // The bean hides where it stopped, its last contact with the floor: a look that missed its
        // lowest ticks on a busy machine still finds that place.
        if (bounced && r.right - r.left == BeanSize().cx && r.bottom - r.top == BeanSize().cy)
          seen.beanLowest = std::max(seen.beanLowest.value_or(r.bottom), r.bottom);
        continue;
      }
      const auto last = before.find(hwnd);
      const bool stands = last != before.end() && EqualRect(&last->second, &r);
      before[hwnd] = r;
      const SIZE size{r.right - r.left, r.bottom - r.top};
      const auto is = [&](SIZE s) { return size.cx == s.cx && size.cy == s.cy; };
      if (!stands) continue;
      if (is(BeanSize())) {
        bounced = bounced || (beanStood && r.bottom < *beanStood);
        if (bounced) seen.beanLowest = std::max(seen.beanLowest.value_or(r.bottom), r.bottom);
        beanStood = r.bottom;
      }
      if (is(SparkSize())) {
        ++seen.sparks;
        RECT inside;
        IntersectRect(&inside, &r, &screen);
        if (EqualRect(&inside, &r)) ++seen.sparksOnScreen;
      }
      if (is(SlipSize()) && seen.slip != hwnd) {
        seen.slip = hwnd;
        slipMoved = Clock::now();
      }
    }
    if (seen.slip != nullptr && !EqualRect(&before[seen.slip], &slipAt)) {
      slipAt = before[seen.slip];
      slipMoved = Clock::now();
    }
    if (seen.slip != nullptr && Clock::now() - slipMoved > std::chrono::milliseconds(500)) return seen;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  seen.slip = nullptr;
  return seen;
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    // A window background that no picture holds, so that a screenshot tells the two apart.
    SetSysColors(1, &kWindowColour, &kBackground);
    // The pointer rests where no window of the program shows: the menu opens at the pointer, and a
    // window of the program mapped under it makes the pointer seem to move there, which unchooses the
    // menu's item; the keys the cases post would overtake that move (docs/windows.md).
    GetCursorPos(&pointerBefore_);
    const RECT work = WorkArea();
    SetCursorPos(work.left, work.top);
  }
  void TearDown() override {
    SetDragSetting(before_);
    SetSysColors(1, &kWindowColour, &backgroundBefore_);
    SetCursorPos(pointerBefore_.x, pointerBefore_.y);
  }
  // Starts from a known setting, read back from the profile and from the session.
  void StartWith(int setting) {
    SetDragSetting(setting);
    ASSERT_EQ(StoredDragSetting(), setting);
    ASSERT_EQ(SessionDragSetting(), setting);
  }

  static constexpr int kWindowColour = COLOR_WINDOW;
  static constexpr COLORREF kBackground = RGB(3, 141, 59);
  int before_ = StoredDragSetting();
  COLORREF backgroundBefore_ = GetSysColor(COLOR_WINDOW);
  POINT pointerBefore_{};
};

// What Explorer reads of the exe without starting it: its icon at every size it shows, the large one
// for its large views and high scales, and who made it.
TEST(ExeFile, CarriesItsIconAtEverySizeExplorerShowsAndWhoMadeIt) {
  const std::wstring exe = ExeDirectory() + L"zumbelo.exe";
  HMODULE file =
      LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(file, nullptr);
  HRSRC group = FindResourceW(file, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
  ASSERT_NE(group, nullptr);
  const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(file, group)));
  ASSERT_NE(directory, nullptr);
  // GRPICONDIR: reserved, type, count; then 14 bytes an image, its width first (0 for 256).
  const int count = directory[4] | directory[5] << 8;
  std::vector<int> sizes;
  for (int i = 0; i < count; ++i) sizes.push_back(directory[6 + 14 * i] == 0 ? 256 : directory[6 + 14 * i]);
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 256}));
  // The large image loads as a 256 px icon, its corner see-through and its middle not.
  const int id = LookupIconIdFromDirectoryEx(const_cast<BYTE*>(directory), TRUE, 256, 256, LR_DEFAULTCOLOR);
  HRSRC image = FindResourceW(file, MAKEINTRESOURCEW(id), RT_ICON);
  ASSERT_NE(image, nullptr);
  HICON icon =
      CreateIconFromResourceEx(static_cast<BYTE*>(LockResource(LoadResource(file, image))),
                               SizeofResource(file, image), TRUE, 0x00030000, 256, 256, LR_DEFAULTCOLOR);
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP colour{};
  GetObjectW(info.hbmColor, sizeof(colour), &colour);
  EXPECT_EQ(colour.bmWidth, 256);
  EXPECT_EQ(colour.bmHeight, 256);
  std::vector<std::uint32_t> pixels(256 * 256);
  BITMAPINFO format{};
  format.bmiHeader = {sizeof(BITMAPINFOHEADER), 256, -256, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC screen = GetDC(nullptr);
  ASSERT_EQ(GetDIBits(screen, info.hbmColor, 0, 256, pixels.data(), &format, DIB_RGB_COLORS), 256);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(pixels[0] >> 24, 0u) << "the corner";
  EXPECT_EQ(pixels[128 * 256 + 128] >> 24, 0xFFu) << "the middle";
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(icon);
  FreeLibrary(file);

  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> version(size);
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, version.data()));
  const auto text = [&](const wchar_t* name) {
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(version.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) ||
        value == nullptr)
      return std::wstring();
    return std::wstring(value);
  };
  EXPECT_EQ(text(L"CompanyName"), L"The Zumbelo authors");
  EXPECT_NE(text(L"LegalCopyright").find(L"The Zumbelo authors"), std::wstring::npos) << "LegalCopyright";
  EXPECT_NE(text(L"LegalCopyright").find(L"MIT"), std::wstring::npos) << "LegalCopyright";
  EXPECT_EQ(text(L"ProductName"), L"Zumbelo");
}

TEST_F(EndToEnd, ADrawRunsToTheRisenSlipAndTheMenusExitPutsTheSettingBack) {
  StartWith(0);
  Zumbelo z;
  ASSERT_TRUE(z.started());
  HWND charm = z.waitForCharm();
  ASSERT_NE(charm, nullptr);
  EXPECT_EQ(SessionDragSetting(), 1) << "on while the program runs";
  EXPECT_EQ(StoredDragSetting(), 0) << "for the session only: the user's profile keeps the setting";
  const OutlineFaults charmFaults = SettledFaults(charm, kBackground);
  EXPECT_EQ(charmFaults.count, 0) << "inside the charm's outline: " << charmFaults.first;
  Screenshot("draw-1-charm");

  // Two charm heights above the floor line, which is the work area's bottom edge.
  const RECT work = WorkArea();
  RECT charmAt;
  GetWindowRect(charm, &charmAt);
  EXPECT_NEAR(charmAt.bottom, work.bottom - Scaled(2 * 61), EdgeTolerance()) << Describe(z.pid());

  StartADraw(z, true);
  const DrawSeen seen = WatchTheDraw(z);
  ASSERT_NE(seen.slip, nullptr) << "no slip came to rest: " << Describe(z.pid());
  // The bean lands with its bottom edge on the floor line and rebounds one pixel above it; a bounce may
  // take it up to three pixels lower before it touches the floor. Looked at from another process at its
  // own pace, on a busy machine, it may be missed at its lowest ticks: two or three pixels a tick above.
  ASSERT_TRUE(seen.beanLowest.has_value()) << "the bean was never seen bouncing";
  EXPECT_GE(*seen.beanLowest, work.bottom - Scaled(8) - EdgeTolerance());
  EXPECT_LE(*seen.beanLowest, work.bottom + Scaled(3) + EdgeTolerance());
  EXPECT_GT(seen.sparksOnScreen, 0) << seen.sparks << " sparks seen, none on the screen";
  RECT slipAt;
  GetWindowRect(seen.slip, &slipAt);
  EXPECT_NEAR(slipAt.bottom, work.bottom, EdgeTolerance()) << "the slip at rest stands on the floor line";
  const OutlineFaults slipFaults = SettledFaults(seen.slip, kBackground);
  EXPECT_EQ(slipFaults.count, 0) << "inside the slip's outline: " << slipFaults.first;
  Screenshot("draw-4-slip");

  HWND menu = OpenMenu(z);
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(IsWindowVisible(seen.slip)) << "a press puts the slip away";
  PickExit(menu);
  ASSERT_TRUE(z.exitsWithin(10000));
  EXPECT_EQ(z.exitCode(), 0u);
  EXPECT_EQ(SessionDragSetting(), 0);
  EXPECT_EQ(StoredDragSetting(), 0);
  Screenshot("draw-5-ended");
}

// The setting changes for the session alone: a program killed before it could put it back leaves the
// user's own setting as it was, and so does the next run, which finds the session's.
TEST_F(EndToEnd, ARunKilledMidDrawLeavesTheStoredSettingAsItWas) {
  StartWith(0);
  {
    Zumbelo z;
    ASSERT_NE(z.waitForCharm(), nullptr);
    StartADraw(z, false);
    ASSERT_TRUE(WaitFor([&] { return VisibleWindow(z.pid(), L"Zumbelo", BeanSize()) != nullptr; }, 20000))
        << "no draw under way: " << Describe(z.pid());
    z.kill();
    ASSERT_TRUE(z.exitsWithin(10000));
  }
  EXPECT_EQ(StoredDragSetting(), 0);
  EXPECT_EQ(SessionDragSetting(), 1) << "the session keeps it until the user next signs in";

  Zumbelo next;
  ASSERT_NE(next.waitForCharm(), nullptr);
  HWND menu = OpenMenu(next);
  ASSERT_NE(menu, nullptr);
  PickExit(menu);
  ASSERT_TRUE(next.exitsWithin(10000));
  EXPECT_EQ(StoredDragSetting(), 0) << "the next run must not save the session's setting as the user's";
}

TEST_F(EndToEnd, StartedWithTheSettingOnItIsOnAfterTheMenusExit) {
  StartWith(1);
  Zumbelo z;
  ASSERT_NE(z.waitForCharm(), nullptr);
  EXPECT_EQ(SessionDragSetting(), 1);

  // The version dialog on the way: modal, its default button taking Enter.
  HWND menu = OpenMenu(z);
  ASSERT_NE(menu, nullptr);
  Key(menu, VK_DOWN);
  Key(menu, VK_DOWN);  // バージョン情報
  Key(menu, VK_RETURN);
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (HWND hwnd : TopLevelWindowsOf(z.pid()))
          if (IsWindowVisible(hwnd) && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION)
            dialog = hwnd;
        return dialog != nullptr;
      },
      5000));
  EXPECT_FALSE(IsWindowEnabled(z.charm())) << "the charm takes no input while the dialog is up";
  EXPECT_NE(GetWindow(dialog, GW_OWNER), nullptr) << "an owned dialog has no taskbar entry";
  Screenshot("on-1-version-dialog");
  HWND ok = FindWindowExW(dialog, nullptr, L"Button", nullptr);
  ASSERT_NE(ok, nullptr);
  PostMessageW(ok, WM_KEYDOWN, VK_RETURN, 0);
  PostMessageW(ok, WM_KEYUP, VK_RETURN, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(dialog); }, 5000));
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(z.charm()) != FALSE; }, 5000));

  menu = OpenMenu(z);
  ASSERT_NE(menu, nullptr);
  Screenshot("on-2-menu");
  PickExit(menu);
  ASSERT_TRUE(z.exitsWithin(10000));
  EXPECT_EQ(SessionDragSetting(), 1);
  EXPECT_EQ(StoredDragSetting(), 1);
}

TEST_F(EndToEnd, ACloseRequestEndsTheProgramAndPutsTheSettingBack) {
  StartWith(0);
  Zumbelo z;
  ASSERT_NE(z.waitForCharm(), nullptr);
  EXPECT_EQ(SessionDragSetting(), 1);
  Screenshot("close-1-charm");
  PostMessageW(z.charm(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(z.exitsWithin(10000));
  EXPECT_EQ(SessionDragSetting(), 0);
  Screenshot("close-2-ended");
}

TEST_F(EndToEnd, TheEndOfTheSessionEndsTheProgramAndPutsTheSettingBack) {
  StartWith(0);
  Zumbelo z;
  HWND charm = z.waitForCharm();
  ASSERT_NE(charm, nullptr);
  EXPECT_EQ(SessionDragSetting(), 1);
  DWORD_PTR agrees = 0;
  ASSERT_NE(
      SendMessageTimeoutW(charm, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &agrees),
      0);
  EXPECT_EQ(agrees, static_cast<DWORD_PTR>(TRUE));
  EXPECT_TRUE(z.running()) << "asking is not yet the end";
  EXPECT_EQ(SessionDragSetting(), 1);
  Screenshot("session-1-asked");
  PostMessageW(charm, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  ASSERT_TRUE(z.exitsWithin(10000));
  EXPECT_EQ(SessionDragSetting(), 0);
}

TEST_F(EndToEnd, ASecondCopyLeavesTheFirstAloneAndEndsAtOnce) {
  StartWith(0);
  Zumbelo first;
  ASSERT_NE(first.waitForCharm(), nullptr);
  {
    Zumbelo second;
    ASSERT_TRUE(second.started());
    ASSERT_TRUE(second.exitsWithin(10000));
    EXPECT_EQ(second.exitCode(), 0u);
  }
  EXPECT_TRUE(first.running());
  EXPECT_NE(first.charm(), nullptr);
  EXPECT_EQ(SessionDragSetting(), 1) << "the second copy must not put back what the first turned on";
  Screenshot("second-1-first-alone");
  PostMessageW(first.charm(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(first.exitsWithin(10000));
  EXPECT_EQ(SessionDragSetting(), 0);
}

// `zumbelo.exe --menu` opens the menu of the one running, beside its charm, and ends at once; with
// none running, the one it starts opens its menu.
TEST_F(EndToEnd, TheMenuOptionOpensTheRunningOnesMenuOrStartsOneWithIt) {
  StartWith(0);
  {
    Zumbelo first;
    HWND charm = first.waitForCharm();
    ASSERT_NE(charm, nullptr);
    Zumbelo asking(L" --menu");
    ASSERT_TRUE(asking.exitsWithin(10000));
    EXPECT_EQ(asking.exitCode(), 0u);
    HWND menu = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (menu = first.menu()) != nullptr; }, 5000)) << Describe(first.pid());
    RECT m, c;
    GetWindowRect(menu, &m);
    GetWindowRect(charm, &c);
    EXPECT_NEAR(m.left, c.right, 2) << "the menu opens beside the charm";
    Screenshot("menu-option-1-running");
    Key(menu, VK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return first.menu() == nullptr; }, 5000));
    EXPECT_TRUE(first.running());
    PostMessageW(first.charm(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(first.exitsWithin(10000));
  }
  Zumbelo alone(L" --menu");
  ASSERT_NE(alone.waitForCharm(), nullptr);
  HWND menu = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (menu = alone.menu()) != nullptr; }, 5000)) << Describe(alone.pid());
  Key(menu, VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return alone.menu() == nullptr; }, 5000));
  PostMessageW(alone.charm(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(alone.exitsWithin(10000));
  EXPECT_EQ(SessionDragSetting(), 0);
}

}  // namespace

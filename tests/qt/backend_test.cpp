// The Qt backend on the offscreen platform: what the core relies on from each operation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <array>
#include <vector>

#include "platform/qt/fonts.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_window.h"
#include "support/region_bytes.h"

namespace zumbelo::platform::qt {
namespace {

// Takes the core's place: it keeps button codes in the order they arrive and counts close
// requests, for a test to read afterwards. Moves made by the system are dropped.
struct Recorder : WindowEvents {
  std::vector<std::int16_t> presses;
  int closeRequests = 0;
  void onMouseDown(std::int16_t button) override { presses.push_back(button); }
  void onCloseRequest() override { ++closeRequests; }
  void onMovedBySystem(int, int) override {}
};

// The screen the run was started with: 15 twips per pixel unless the run sets another expectation.
double ExpectedTwipsPerPixel() {
  // qgetenv gives an empty array for an unset variable as for an empty one, so both mean 15, the
  // value at 96 dpi. Otherwise a plain number is needed, such as 12 for 120 dpi, because the tests
  // divide by it.
  const QByteArray value = qgetenv("ZUMBELO_EXPECT_TWIPS_PER_PIXEL");
  return value.isEmpty() ? 15.0 : value.toDouble();
}

using test::RegionBytes;

// Half-open rectangles, left, top, right, bottom: {8, 1, 25, 2} is row 1 from column 8 to 24. Each
// begins on the row where the one before it ends, so the outline has no gaps.
const std::vector<Rect32> kCharmOutline{
    {8, 1, 25, 2}, {6, 2, 27, 3}, {4, 3, 29, 4}, {2, 4, 31, 57}, {5, 57, 28, 58}};

// Runs the event loop for a while, as the program does between events.
void Spin(int ms) {
  QEventLoop loop;
  // The timer has to be armed before exec, which blocks until quit is called. Whatever was queued
  // earlier is delivered from inside this loop.
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

Picture Blank(int width, int height, Rgb color) {
  return {0, width, height, std::vector<Rgb>(static_cast<std::size_t>(width * height), color), {}};
}

// What covers a logical rectangle, or the middle of a logical pixel, in a grab at `ratio` device pixels
// per logical one (1.25 on a 125 % screen).
QRect DeviceRect(QRect logical, qreal ratio) {
  const QRectF scaled(logical.x() * ratio, logical.y() * ratio, logical.width() * ratio,
                      logical.height() * ratio);
  // Grows the result outwards to whole pixels, so ink on a partly covered device pixel still
  // counts as inside. At 1.25, 12 pixels from x = 15 run from 18.75 to 33.75 and become 18 up to
  // 34.
  return scaled.toAlignedRect();
}
QColor ColourAt(const QImage& grab, int x, int y, qreal ratio) {
  // The half picks the middle of the logical pixel. At 1.25, pixel 3 covers 3.75 to 5, and 3.5 *
  // 1.25 = 4.375 lands on device pixel 4; its corner would give 3, which belongs mostly to pixel
  // 2.
  return grab.pixelColor(static_cast<int>((x + 0.5) * ratio), static_cast<int>((y + 0.5) * ratio));
}

// QRect's bottom and right are the last row and column inside it, hence <= in the loops. The area
// has to lie within the image.
int DarkPixels(const QImage& image, QRect area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (qGray(image.pixel(x, y)) < 128) ++n;
    }
  }
  return n;
}

// Sends the keys to the open popup menu, 20 ms apart, letting `look` see each menu as it is reached.
void PressKeysInPopups(std::vector<Qt::Key> keys, std::function<void(QMenu&)> look) {
  // To be called before the menu opens: opening blocks, and the timers then fire inside its loop,
  // four keys at 20, 40, 60 and 80 ms. The lambda copies the key and the callback, since the
  // arguments are gone by then.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    QTimer::singleShot(static_cast<int>(20 * (i + 1)), [key = keys[i], look] {
      // Looked up when the key is due, not beforehand, because an earlier key may have opened a
      // submenu that is now the one to get it. With no popup open the key is dropped and the
      // callback is not called.
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      look(*menu);
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(menu, &press);
    });
  }
}

class Backend : public testing::Test {
 protected:
  // The reference stays good while more windows are added, since the vector moves only the
  // pointers. It ends when windows_ is cleared or the test is over.
  QtWindow& window(const WindowSpec& props) {
    auto w = std::make_unique<QtWindow>(platform_, props, events_);
    QtWindow& made = *w;
    windows_.push_back(std::move(w));
    return made;
  }
  QtWindow& dialog(WindowSpec props) {
    props.frame = WindowFrame::FixedDialog;
    return window(props);
  }
  static QRect Native(QtWindow& w) {
    const x11::Rect g = w.xWindow().geometry();
    return QRect(g.x, g.y, g.width, g.height);
  }
  static WindowSpec Borderless(TwipsRect rect) {
    WindowSpec props;
    props.name = "probe";
    props.design = rect;
    props.font = {"ＭＳ ゴシック", 9, false, 128};
    return props;
  }

  // The order matters: members are destroyed in reverse, so the windows go before the recorder and
  // the platform they were made with.
  QtPlatform platform_;
  Recorder events_;
  std::vector<std::unique_ptr<QtWindow>> windows_;
};

TEST_F(Backend, ScreenIsMeasuredInTwipsOfItsLogicalDpi) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double tpp = ExpectedTwipsPerPixel();
  EXPECT_DOUBLE_EQ(platform_.twipsPerPixelX(), tpp);
  EXPECT_DOUBLE_EQ(platform_.twipsPerPixelY(), tpp);
  EXPECT_FLOAT_EQ(platform_.screenWidth(), static_cast<float>(screen->geometry().width() * tpp));
  EXPECT_FLOAT_EQ(platform_.screenHeight(), static_cast<float>(screen->geometry().height() * tpp));
  // The two metrics add up to the bottom of the free area, whatever the split.
  EXPECT_EQ(platform_.GetSystemMetrics(win32_api::SM_CYFULLSCREEN) +
                platform_.GetSystemMetrics(win32_api::SM_CYCAPTION),
            screen->availableGeometry().bottom() + 1);
  EXPECT_EQ(platform_.GetSystemMetrics(0), 0);  // anything else is not offered
}

TEST_F(Backend, WindowsTakeTheirGeometryInTwips) {
  const double tpp = ExpectedTwipsPerPixel();
  QtWindow& w = window(Borderless({0, 0, 90, 90}));
  w.setGeometry({7432, 8325, 495, 915});
  // At 15 twips per pixel this is 495, 555, 33 and 61: 7432 / 15 = 495.47 rounds down and the
  // others divide evenly.
  const QRect expected(qRound(7432 / tpp), qRound(8325 / tpp), qRound(495 / tpp), qRound(915 / tpp));
  EXPECT_EQ(w.logicalGeometry(), expected);
  const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
  EXPECT_EQ(Native(w).size(), QSize(qRound(expected.width() * scale), qRound(expected.height() * scale)));
  // The width is worked back from the rounded pixels, not from the twips asked for: at 12 twips
  // per pixel 495 gives 41 pixels, which read as 492.
  EXPECT_FLOAT_EQ(w.innerWidth(), static_cast<float>(expected.width() * tpp));
  EXPECT_NE(w.handle(), 0u);
  EXPECT_EQ(platform_.findWindow(w.handle()), &w);
}

// Every move takes effect for the program as it is asked for, a shown window's as a hidden one's.
TEST_F(Backend, MovesTakeEffectAsTheyAreAsked) {
  const double tpp = ExpectedTwipsPerPixel();
  QtWindow& w = window(Borderless({0, 0, 300, 300}));
  w.setGeometry({1500, 1500, 300, 300});
  EXPECT_EQ(w.logicalGeometry().topLeft(), QPoint(qRound(1500 / tpp), qRound(1500 / tpp)));
  w.show();
  w.setGeometry({3000, 3000, 600, 300});
  EXPECT_EQ(w.logicalGeometry(),
            QRect(qRound(3000 / tpp), qRound(3000 / tpp), qRound(600 / tpp), qRound(300 / tpp)));
  EXPECT_EQ(Native(w), ToNativePixels(w.logicalGeometry(), platform_.screen())) << "at the screen's scale";
}

// A frame's moves of a window, its left and then its top, go to the server as one, at the next wait.
TEST_F(Backend, AFramesMovesGoAsOneAtTheNextWait) {
  QtWindow& w = window(Borderless({0, 0, 300, 300}));
  w.show();
  // Sends whatever showing the window left waiting, so that the next move is the first one held
  // back.
  platform_.doEvents();
  ASSERT_FALSE(w.xWindow().geometryWaiting());
  w.setGeometry({1500, 0, 300, 300});
  w.setGeometry({1500, 1500, 300, 300});
  EXPECT_TRUE(w.xWindow().geometryWaiting()) << "sent before the frame waits";
  platform_.Sleep(1);
  EXPECT_FALSE(w.xWindow().geometryWaiting()) << "still waiting after a sleep";
  w.setGeometry({3000, 1500, 300, 300});
  platform_.doEvents();
  EXPECT_FALSE(w.xWindow().geometryWaiting()) << "still waiting after a pump";
  w.setGeometry({4500, 1500, 300, 300});
  w.hide();
  w.show();
  EXPECT_FALSE(w.xWindow().geometryWaiting()) << "shown before it went where it was put";
}

TEST_F(Backend, TopmostShowsTheWindowAndAnswersOnlyTheOneCallItKnows) {
  QtWindow& w = window(Borderless({0, 0, 300, 300}));
  // The call answered with 1 has HWND_TOPMOST and these three flags. The refused ones have a
  // handle that no window here has, another place in the stacking order, or flags that would also
  // move and size the window.
  constexpr std::uint32_t kFlags = win32_api::SWP_NOSIZE | win32_api::SWP_NOMOVE | win32_api::SWP_SHOWWINDOW;
  const NativeHandle handle = w.handle();
  EXPECT_EQ(platform_.SetWindowPos(handle, win32_api::HWND_TOPMOST, 0, 0, 0, 0, kFlags), 1);
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.topmost());
  EXPECT_EQ(platform_.SetWindowPos(handle + 999, win32_api::HWND_TOPMOST, 0, 0, 0, 0, kFlags), 0);
  EXPECT_EQ(platform_.SetWindowPos(handle, 0, 0, 0, 0, 0, kFlags), 0);
  EXPECT_EQ(platform_.SetWindowPos(handle, win32_api::HWND_TOPMOST, 10, 10, 0, 0, win32_api::SWP_SHOWWINDOW),
            0);
}

TEST_F(Backend, RegionsBecomeTheWindowMaskAndAreAlwaysConsumed) {
  QtWindow& w = window(Borderless({0, 0, 495, 915}));
  const std::vector<std::byte> bytes = RegionBytes(kCharmOutline);
  const XForm identity;
  const RegionHandle region =
      platform_.ExtCreateRegion(&identity, static_cast<std::uint32_t>(bytes.size()), bytes.data());
  ASSERT_NE(region, 0u);
  EXPECT_EQ(platform_.SetWindowRgn(w.handle(), region, 1), 1);
  EXPECT_EQ(w.outline(), kCharmOutline);
  EXPECT_EQ(platform_.SetWindowRgn(w.handle(), region, 1), 0)
      << "a region is used up by its first SetWindowRgn";

  // Given to a window that is not there, the region is freed all the same.
  const RegionHandle lost =
      platform_.ExtCreateRegion(nullptr, static_cast<std::uint32_t>(bytes.size()), bytes.data());
  EXPECT_EQ(platform_.SetWindowRgn(w.handle() + 999, lost, 1), 0);
  EXPECT_EQ(platform_.SetWindowRgn(w.handle(), lost, 1), 0);
}

TEST_F(Backend, AnEmptyRegionHidesTheWholeWindow) {
  QtWindow& w = window(Borderless({0, 0, 300, 300}));
  const std::vector<std::byte> bytes = RegionBytes({});
  const RegionHandle region =
      platform_.ExtCreateRegion(nullptr, static_cast<std::uint32_t>(bytes.size()), bytes.data());
  ASSERT_NE(region, 0u);
  EXPECT_EQ(platform_.SetWindowRgn(w.handle(), region, 1), 1);
  ASSERT_TRUE(w.outline().has_value()) << "an empty outline, not none";
  EXPECT_TRUE(w.outline()->empty());
}

TEST_F(Backend, TheDragSettingStartsOn) {
  // Starts at -1 so that a call which reports success without writing is caught.
  std::int32_t value = -1;
  EXPECT_EQ(platform_.SystemParametersInfoA(win32_api::SPI_GETDRAGFULLWINDOWS, 0, &value, 0), 1);
  EXPECT_EQ(value, 1) << "windows on X always move with their contents";
}

TEST_F(Backend, TextIsMeasuredInTheWindowsFont) {
  QtWindow& w = window(Borderless({0, 0, 630, 1680}));
  const QFontMetrics metrics(w.font());
  const double tpp = ExpectedTwipsPerPixel();
  EXPECT_FLOAT_EQ(w.textWidth("あ"),
                  static_cast<float>(metrics.horizontalAdvance(QStringLiteral("あ")) * tpp));
  EXPECT_FLOAT_EQ(w.textWidth("ああ"), 2 * w.textWidth("あ"));
  EXPECT_FLOAT_EQ(w.textHeight("あ"), static_cast<float>(metrics.height() * tpp));
  // Exact sizes hold only at 96 dpi, where 9 points are 9 * 96 / 72 = 12 pixels: 12 * 15 = 180
  // twips wide, 13 * 15 = 195 high.
  if (tpp == 15) {
    // IPAGothic at 9 points: 12 pixels wide, 13 high.
    EXPECT_FLOAT_EQ(w.textWidth("あ"), 180);
    EXPECT_FLOAT_EQ(w.textHeight("あ"), 195);
  }
}

TEST_F(Backend, ALabelThatRunsPastTheBottomEdgeIsRaisedToKeepItsDescenders) {
  // 20 pixels high; the label starts 10 pixels down, so a 9 point line runs past the bottom edge.
  QtWindow& w = window(Borderless({0, 0, 630, 300}));
  w.setPicture(Blank(42, 20, {255, 255, 255}));
  LabelSpec props;
  props.name = "Label1";
  props.rect = {0, 150, 630, 240};
  props.font = {"ＭＳ ゴシック", 9, false, 128};
  props.transparent = true;
  const auto label = w.addLabel(props);
  label->setCaption("運gy");
  const QImage image = w.render();
  const qreal ratio = image.devicePixelRatio();
  int lastInkRow = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) lastInkRow = y;
  ASSERT_GE(lastInkRow, 0) << "the caption is drawn";
  EXPECT_LT(lastInkRow, image.height() - 1 + ratio) << "its descenders stay inside";
  int firstInkRow = image.height();
  for (int y = image.height() - 1; y >= 0; --y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) firstInkRow = y;
  // 10 * ratio is the label's own top in device pixels at 15 twips per pixel; ink above it means
  // that the line was moved up.
  EXPECT_LT(firstInkRow, 10 * ratio) << "raised above where it was placed";
}

TEST_F(Backend, PrintedTextPersistsUntilCleared) {
  QtWindow& w = window(Borderless({0, 0, 630, 1680}));
  const Picture paper = Blank(w.logicalGeometry().width(), w.logicalGeometry().height(), {255, 255, 255});
  w.setPicture(paper);
  const double tpp = ExpectedTwipsPerPixel();
  const QFontMetrics metrics(w.font());
  const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
  // Where the character has to land: at 15 twips per pixel and a ratio of 1, columns 15 to 26 and
  // rows 32 to 44.
  const QRect cell = DeviceRect(QRect(qRound(225 / tpp), qRound(480 / tpp),
                                      metrics.horizontalAdvance(QStringLiteral("あ")), metrics.height()),
                                ratio);

  w.print(225, 480, "あ");  // written while hidden
  w.show();
  QImage shown = w.render();
  EXPECT_GT(DarkPixels(shown, cell), 10);
  EXPECT_EQ(DarkPixels(shown, shown.rect()), DarkPixels(shown, cell))
      << "nothing outside the character's cell";

  w.hide();
  w.show();
  EXPECT_EQ(DarkPixels(w.render(), cell), DarkPixels(shown, cell)) << "survives hiding";

  w.clearDrawing();
  const QImage cleared = w.render();
  EXPECT_EQ(DarkPixels(cleared, cleared.rect()), 0);
  EXPECT_EQ(ColourAt(cleared, 5, 5, ratio), QColor(255, 255, 255)) << "the picture stays";
}

TEST_F(Backend, PictureIsDrawnUnscaledOverTheBackColour) {
  QtWindow& w = window(Borderless({0, 0, 300, 300}));
  w.setBackColor({0, 0, 255});
  // Covers columns 0 to 3 and rows 0 to 2, so (3, 2) is its last pixel, and (4, 2) and (3, 3) lie
  // just beyond it. A stretched picture would paint those two red.
  const Picture small = Blank(4, 3, {255, 0, 0});
  w.setPicture(small);
  const QImage image = w.render();
  const qreal ratio = image.devicePixelRatio();
  EXPECT_EQ(ColourAt(image, 3, 2, ratio), QColor(255, 0, 0));
  EXPECT_EQ(ColourAt(image, 4, 2, ratio), QColor(0, 0, 255));
  EXPECT_EQ(ColourAt(image, 3, 3, ratio), QColor(0, 0, 255));
}

// X numbers the buttons 1 left, 2 middle, 3 right, 4 and up for the wheel and the side buttons. The
// core hears of a press once control is back in the event loop.
TEST_F(Backend, MouseButtonsReachTheCoreAsTheirCodes) {
  QtWindow& w = window(Borderless({0, 0, 495, 915}));
  // Left, right, middle, then a side button. They become 1, 2 and 4, and the 8 is dropped.
  for (const int button : {1, 3, 2, 8}) w.input().onButtonPress(button, {10, 10});
  EXPECT_TRUE(events_.presses.empty()) << "not from inside the event stream";
  Spin(10);
  EXPECT_EQ(events_.presses, (std::vector<std::int16_t>{1, 2, 4}));
}

TEST_F(Backend, TheCloseBoxAsksTheCoreAndTheWindowStays) {
  WindowSpec props = Borderless({0, 0, 3945, 1125});
  props.caption = "バージョン情報";
  QtWindow& w = dialog(props);
  w.show();
  // close() delivers the close event before it returns, so the request is counted without a turn
  // of the loop.
  w.widget().close();
  EXPECT_EQ(events_.closeRequests, 1);
  EXPECT_TRUE(w.isVisible());
}

TEST_F(Backend, ModalShowReturnsAtEndModalAndTheWindowCanGoAtOnce) {
  WindowSpec props = Borderless({0, 0, 3945, 1125});
  props.centredOnScreen = true;
  QtWindow& w = dialog(props);
  bool clicked = false;
  w.addButton({"Command1", "OK", {3075, 120, 795, 345}, true}, [&] {
    clicked = true;
    w.endModal();
  });
  auto* ok = w.widget().findChild<QPushButton*>("Command1");
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->isDefault());
  int ticksDuringModal = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticksDuringModal; });
  ticker.start(5);
  // Both timers have to be set before showModal, which blocks. 60 ms leave room for several 5 ms
  // ticks, and with the button as context the click is dropped should it be gone first.
  QTimer::singleShot(60, ok, [ok] { ok->click(); });
  w.showModal();
  EXPECT_TRUE(clicked);
  EXPECT_GT(ticksDuringModal, 0) << "timers go on inside the modal loop";
  EXPECT_FALSE(w.isVisible());
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(w.widget().geometry().center(), free.center()) << "centred when shown";
  // The Spin afterwards delivers anything still queued, which must not reach the destroyed window.
  windows_.clear();  // right after the modal loop, as the core unloads the dialog
  Spin(10);
}

TEST_F(Backend, EndModalOutsideAModalShowChangesNothing) {
  QtWindow& w = dialog(Borderless({0, 0, 3945, 1125}));
  w.endModal();
  QTimer::singleShot(20, [&w] { w.endModal(); });
  w.showModal();  // returns only at the second endModal
  EXPECT_FALSE(w.isVisible());
}

TEST_F(Backend, PopupMenuGivesThePickedItemEvenFromASubmenu) {
  MenuItem root{"mpop", -1, "mpop", MenuItemKind::Submenu, {}};
  MenuItem sub{"mURANAI", -1, "何を占うの？", MenuItemKind::Submenu, {}};
  for (int i = 0; i < 2; ++i)
    sub.children.push_back({"gogo", i, i == 0 ? "運勢" : "仕事運", MenuItemKind::Command, {}});
  // The submenu is copied here, so its children have to be in place already.
  root.children = {
      sub, {"sep003", -1, "-", MenuItemKind::Separator, {}}, {"mend", -1, "終了", MenuItemKind::Command, {}}};

  // The user's keys, one after the other, to whichever popup is open.
  int menusSeen = 0;
  // Down goes to the submenu entry, Right opens it on its first item, Down moves to the second and
  // Return picks it. The lambda sees the root menu for the first key, which is the one it checks.
  PressKeysInPopups({Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return}, [&](QMenu& menu) {
    ++menusSeen;
    if (menusSeen == 1) {
      const QList<QAction*> actions = menu.actions();
      EXPECT_EQ(actions.size(), 3);
      EXPECT_TRUE(actions.size() == 3 && actions[1]->isSeparator());
    }
  });
  const MenuItem* picked = platform_.popupMenu(root, 0);
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->qualifiedName(), "gogo(1)");

  PressKeysInPopups({Qt::Key_Escape}, [](QMenu&) {});
  EXPECT_EQ(platform_.popupMenu(root, 0), nullptr) << "dismissed";
}

TEST_F(Backend, TheMessageBoxHasOnlyOkAndNoIconAndStaysOnTop) {
  bool looked = false;
  QTimer::singleShot(30, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // Set once the box is found, so that the last line can tell that these checks ran at all.
    looked = true;
    EXPECT_EQ(box->text().toStdString(), "It failed in reading of region data.");
    EXPECT_EQ(box->windowTitle().toStdString(), "Zumbelo");
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->buttons().size(), 1);
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Closes the box; messageBox returns only after this.
    box->button(QMessageBox::Ok)->click();
  });
  platform_.messageBox("It failed in reading of region data.", "Zumbelo");
  EXPECT_TRUE(looked);
}

TEST_F(Backend, TheMoveLoopWithTheButtonUpMovesNothing) {
  QtWindow& w = window(Borderless({0, 0, 495, 915}));
  // ReleaseCapture and then WM_NCLBUTTONDOWN on the caption is how a Windows program hands a
  // window to the system's move loop. No button is held here, so the loop has to end by itself.
  EXPECT_EQ(platform_.ReleaseCapture(), 1);
  EXPECT_EQ(platform_.SendMessageA(w.handle(), win32_api::WM_NCLBUTTONDOWN, win32_api::HTCAPTION, 0), 0);
  EXPECT_EQ(w.logicalGeometry().topLeft(), QPoint(0, 0));
  EXPECT_EQ(platform_.SendMessageA(w.handle() + 999, win32_api::WM_NCLBUTTONDOWN, win32_api::HTCAPTION, 0),
            0);
}

TEST_F(Backend, TickCountFollowsSleep) {
  const std::uint32_t before = platform_.GetTickCount();
  platform_.Sleep(20);
  // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 4 is 20. The upper
  // bound would catch ticks in a finer unit than milliseconds.
  const std::uint32_t elapsed = platform_.GetTickCount() - before;
  EXPECT_GE(elapsed, 20u);
  EXPECT_LT(elapsed, 1000u);
}

}  // namespace
}  // namespace zumbelo::platform::qt

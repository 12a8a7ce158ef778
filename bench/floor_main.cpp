// The floors of the benchmark suite: what the least a Qt 6 Widgets program pays on this desktop.
//
//   zumbelo-floor empty          an empty window
//   zumbelo-floor text           the same window, drawing once the Japanese text of a draw in its faces:
//                                the menu's captions and a slip
//   zumbelo-floor animation N    one 20x20 window moved once per 10 ms tick, N ticks
//
// Each shows its window and then waits until it is ended (SIGTERM). The animation's last move puts the
// window at (100 + N % 400, 100 + N / 400 % 300).
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "charm/popup_menu_tree.h"
#include "platform/qt/fonts.h"

namespace {

constexpr int kTickMs = 10;
// The animation starts once the window has settled, so that what is measured is the moves alone.
constexpr int kSettleMs = 300;

// Every caption of the popup menu and its submenu, as the menu shows them.
void CollectCaptions(const zumbelo::platform::MenuItem& item, std::vector<std::string_view>& captions) {
  for (const auto& child : item.children) {
    if (child.kind == zumbelo::platform::MenuItemKind::Separator) continue;
    captions.push_back(child.caption);
    CollectCaptions(child, captions);
  }
}

std::vector<std::string_view> MenuCaptions(const zumbelo::platform::MenuItem& menu) {
  std::vector<std::string_view> captions;
  CollectCaptions(menu, captions);
  return captions;
}

// The text a draw shows, in the faces the program asks for: the menu it is picked from, then the slip.
class TextWindow final : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    if (painted_) return;
    painted_ = true;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Drawn where the window shows them, one over the other: every glyph is drawn, as in the menu.
    painter.setFont(zumbelo::platform::qt::MenuFont(96));
    for (const std::string_view caption : MenuCaptions(menu_))
      painter.drawText(0, 12, QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    painter.fillRect(rect(), Qt::white);
    const auto font = [](const char* face, double points) {
      return zumbelo::platform::qt::ToQFont({face, points, false, 128}, 96);
    };
    // The slip's title, small text that ToQFont sets to stay legible.
    painter.setFont(font("ＭＳ ゴシック", 6.75));
    painter.drawText(4, 16, QString::fromUtf8("運勢"));
    painter.setFont(font("ＭＳ ゴシック", 9));
    int y = 44;
    for (const char* glyph : {"大", "吉", "願", "い", "叶", "う"}) {
      painter.drawText(14, y, QString::fromUtf8(glyph));
      y += 13;
    }
  }

 private:
  const zumbelo::platform::MenuItem menu_ = zumbelo::PopupMenuTree();
  bool painted_ = false;
};

int Usage() {
  std::fputs("usage: zumbelo-floor empty | text | animation TICKS\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view mode = argv[1];
  int ticks = 0;
  if (mode == "animation") {
    if (argc < 3 || (ticks = std::atoi(argv[2])) <= 0) return Usage();
  } else if (mode != "empty" && mode != "text") {
    return Usage();
  }
  int qtArgc = 1;
  char* qtArgs[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgs);
  std::signal(SIGTERM, [](int) { std::_Exit(0); });

  if (mode == "empty") {
    QWidget window;
    window.resize(42, 112);
    window.show();
    return QApplication::exec();
  }
  if (mode == "text") {
    zumbelo::platform::qt::InstallFontSubstitutions();
    TextWindow window;
    window.resize(42, 112);
    window.show();
    return QApplication::exec();
  }

  QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  window.setAttribute(Qt::WA_ShowWithoutActivating);
  window.setGeometry(100, 100, 20, 20);
  window.show();
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  int done = 0;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++done;
    window.move(100 + done % 400, 100 + (done / 400) % 300);
    if (done == ticks) timer.stop();
  });
  QTimer::singleShot(kSettleMs, [&] { timer.start(kTickMs); });
  return QApplication::exec();
}

#include "platform/qt/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace zumbelo::platform::qt {

namespace {

constexpr int kSmoothFromPixels = 16;

struct Substitution {
  QStringList faces;       // as the program names them
  QStringList candidates;  // installed faces to try, best first
};

QStringList Installed(const QStringList& candidates) {
  const QStringList families = QFontDatabase::families();
  QStringList found;
  for (const QString& c : candidates) {
    if (families.contains(c, Qt::CaseInsensitive)) found << c;
  }
  return found;
}

}  // namespace

void InstallFontSubstitutions() {
  const QStringList gothic{"IPAGothic",        "IPAexGothic", "Noto Sans Mono CJK JP",
                           "Noto Sans CJK JP", "VL Gothic",   "TakaoGothic"};
  const QStringList pGothic{"IPAPGothic", "IPAexGothic", "Noto Sans CJK JP", "VL PGothic", "TakaoPGothic"};
  const QStringList mincho{"IPAMincho", "IPAexMincho", "Noto Serif CJK JP", "TakaoMincho"};
  const QStringList pMincho{"IPAPMincho", "IPAexMincho", "Noto Serif CJK JP", "TakaoPMincho"};
  const QStringList serif{"Liberation Serif", "DejaVu Serif", "Noto Serif"};
  const Substitution table[] = {
      {{"ＭＳ ゴシック", "MS Gothic"}, gothic + pGothic},
      {{"ＭＳ Ｐゴシック", "MS PGothic", "MS UI Gothic"}, pGothic + gothic},
      {{"ＭＳ 明朝", "MS Mincho"}, mincho + pMincho},
      {{"ＭＳ Ｐ明朝", "MS PMincho"}, pMincho + mincho},
      {{"Times New Roman"}, serif},
  };
  for (const Substitution& s : table) {
    const QStringList installed = Installed(s.candidates);
    if (installed.isEmpty()) continue;
    for (const QString& face : s.faces) QFont::insertSubstitutions(face, installed);
  }
}

QFont ToQFont(const FontSpec& props, double dpiY) {
  QFont font = props.face.empty() ? QGuiApplication::font() : QFont(QString::fromStdString(props.face));
  // Windows turns points into a whole number of pixels: 9 pt is 12 px at 96 dpi.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(props.points * dpiY / 72.0))));
  font.setBold(props.bold);
  font.setHintingPreference(QFont::PreferFullHinting);
  // Small CJK text smoothed on a pixel grid comes out grey and soft; whole pixels keep it crisp.
  if (font.pixelSize() < kSmoothFromPixels) font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

QFont MenuFont(double dpiY) {
  return ToQFont({"MS UI Gothic", 9, false, 128}, dpiY);
}

}  // namespace zumbelo::platform::qt

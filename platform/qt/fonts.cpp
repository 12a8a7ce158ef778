#include "platform/qt/fonts.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/qt/small_text.h"

namespace zumbelo::platform::qt {

namespace {

// Characters every face of the program must have: kana and the kanji of its captions.
constexpr char32_t kJapaneseProbe[] = {U'あ', U'ア', U'運', U'吉'};
constexpr const char* kFontPackages = "fonts-ipafont-gothic fonts-ipafont-mincho (or fonts-noto-cjk)";

struct Substitution {
  QStringList faces;       // as the program names them
  QStringList candidates;  // installed faces to try, best first
  const char* generic;     // what fontconfig resolves to when no candidate is installed
};

struct FcDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
  void operator()(FcObjectSet* o) const { FcObjectSetDestroy(o); }
  void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
template <typename T>
using FcPtr = std::unique_ptr<T, FcDeleter>;

const FcChar8* Bytes(const QByteArray& text) {
  return reinterpret_cast<const FcChar8*>(text.constData());
}

bool HasJapanese(const FcPattern* font) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
  return std::all_of(std::begin(kJapaneseProbe), std::end(kJapaneseProbe),
                     [chars](char32_t c) { return FcCharSetHasChar(chars, c) != FcFalse; });
}

// The font's family as Qt lists it. A font has a family name per language and Qt lists the one of the
// user's locale ("IPAゴシック" under Japanese), so a name is matched against all of them.
QString QtFamilyOf(const FcPattern* font, const QStringList& families) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    const QString family = QString::fromUtf8(reinterpret_cast<const char*>(name));
    const auto it = std::find_if(families.begin(), families.end(), [&family](const QString& f) {
      return f.compare(family, Qt::CaseInsensitive) == 0;
    });
    if (it != families.end()) return *it;
  }
  return {};
}

// The installed families among the candidates (those with the Japanese glyphs, if asked), as Qt names
// them.
QStringList Installed(const QStringList& candidates, const QStringList& families, bool japanese = true) {
  QStringList found;
  const FcPtr<FcObjectSet> wanted(FcObjectSetBuild(FC_FAMILY, FC_CHARSET, nullptr));
  for (const QString& candidate : candidates) {
    const QByteArray name = candidate.toUtf8();
    const FcPtr<FcPattern> pattern(FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, Bytes(name), nullptr));
    const FcPtr<FcFontSet> fonts(FcFontList(nullptr, pattern.get(), wanted.get()));
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
      const QString family = QtFamilyOf(fonts->fonts[i], families);
      if (!family.isEmpty() && (!japanese || HasJapanese(fonts->fonts[i])) && !found.contains(family)) {
        found << family;
        break;
      }
    }
  }
  return found;
}

// What fontconfig itself picks for Japanese text in the face's style, when it has the glyphs.
QString Resolved(const QString& face, const char* generic, const QStringList& families) {
  const QByteArray name = face.toUtf8();
  const FcPtr<FcPattern> pattern(FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, Bytes(name), FC_FAMILY,
                                                FcTypeString, generic, FC_LANG, FcTypeString, "ja", nullptr));
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  const FcPtr<FcPattern> font(FcFontMatch(nullptr, pattern.get(), &result));
  if (!font || !HasJapanese(font.get())) return {};
  return QtFamilyOf(font.get(), families);
}

// With no font at all Qt draws with a stand-in that has no point size, and its Fusion style warns of
// that on every menu item it paints. The notice said it once; these are dropped.
QtMessageHandler g_beforeNoFonts = nullptr;

void DropNoFontSizeWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QStringLiteral("QFont::setPointSize"))) return;
  if (g_beforeNoFonts != nullptr) g_beforeNoFonts(type, context, message);
}

// Qt lists fontconfig's generic families (Sans Serif ...) even when they stand for no font.
bool NoFontAtAll() {
  const FcPtr<FcPattern> any(FcPatternCreate());
  const FcPtr<FcObjectSet> family(FcObjectSetBuild(FC_FAMILY, nullptr));
  const FcPtr<FcFontSet> fonts(FcFontList(nullptr, any.get(), family.get()));
  return fonts && fonts->nfont == 0;
}

}  // namespace

bool InstallFontSubstitutions() {
  if (FcInit() == FcFalse) return false;
  const QStringList gothic{"IPAGothic",        "IPAexGothic", "Noto Sans Mono CJK JP",
                           "Noto Sans CJK JP", "VL Gothic",   "TakaoGothic"};
  const QStringList pGothic{"IPAPGothic", "IPAexGothic", "Noto Sans CJK JP", "VL PGothic", "TakaoPGothic"};
  const QStringList mincho{"IPAMincho", "IPAexMincho", "Noto Serif CJK JP", "TakaoMincho"};
  const QStringList pMincho{"IPAPMincho", "IPAexMincho", "Noto Serif CJK JP", "TakaoPMincho"};
  const Substitution table[] = {
      {{"ＭＳ ゴシック", "MS Gothic"}, gothic + pGothic, "monospace"},
      {{"ＭＳ Ｐゴシック", "MS PGothic", "MS UI Gothic"}, pGothic + gothic, "sans-serif"},
      {{"ＭＳ 明朝", "MS Mincho"}, mincho + pMincho, "serif"},
      {{"ＭＳ Ｐ明朝", "MS PMincho"}, pMincho + mincho, "serif"},
  };
  const QStringList families = QFontDatabase::families();
  if (g_beforeNoFonts == nullptr && NoFontAtAll())
    g_beforeNoFonts = qInstallMessageHandler(DropNoFontSizeWarnings);
  bool allFound = true;
  for (const Substitution& s : table) {
    QStringList installed = Installed(s.candidates, families);
    if (installed.isEmpty()) {
      const QString resolved = Resolved(s.faces.front(), s.generic, families);
      if (resolved.isEmpty()) {
        allFound = false;
        continue;
      }
      installed << resolved;
    }
    for (const QString& face : s.faces) QFont::insertSubstitutions(face, installed);
  }
  const QStringList serif = Installed({"Liberation Serif", "DejaVu Serif", "Noto Serif"}, families, false);
  if (!serif.isEmpty()) QFont::insertSubstitutions("Times New Roman", serif);
  if (!allFound) {
    std::fprintf(stderr,
                 "zumbelo: no installed font has Japanese characters, so its text shows as boxes; "
                 "install %s\n",
                 kFontPackages);
  }
  return allFound;
}

QFont ToQFont(const FontSpec& props, double dpiY) {
  QFont font = props.face.empty() ? QGuiApplication::font() : QFont(QString::fromStdString(props.face));
  // Windows turns points into a whole number of pixels: 9 pt is 12 px at 96 dpi.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(props.points * dpiY / 72.0))));
  font.setBold(props.bold);
  RenderForSize(font);
  return font;
}

QFont MenuFont(double dpiY) {
  return ToQFont({"ＭＳ ゴシック", 9, false, 128}, dpiY);
}

}  // namespace zumbelo::platform::qt

// The Windows faces the program asks for, resolved on the installed fonts: in the face each text asks
// for (Gothic or Mincho, fixed or proportional) in any locale, on Noto CJK when the IPA fonts are missing,
// and with a clear answer when no font has the Japanese glyphs. The run's fonts and locale come from its
// environment; ZUMBELO_EXPECT_FONTS says which set it holds: ipa (the default), noto or none.
#include "platform/qt/fonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <string>

namespace zumbelo::platform::qt {
namespace {

QByteArray ExpectedFonts() {
  const QByteArray value = qgetenv("ZUMBELO_EXPECT_FONTS");
  return value.isEmpty() ? QByteArray("ipa") : value;
}

const QString kCaptions =
    QStringLiteral("何を占うの？運勢仕事運恋愛運金銭運健康運バージョン情報終了大吉中吉凶");

struct FaceCase {
  const char* face;
  QStringList ipa;  // the face it must come out in, by each name a locale may list it as
  QStringList noto;
};

const FaceCase kFaces[] = {
    {"ＭＳ ゴシック", {"IPAGothic", "IPAゴシック"}, {"Noto Sans Mono CJK JP"}},
    {"MS Gothic", {"IPAGothic", "IPAゴシック"}, {"Noto Sans Mono CJK JP"}},
    {"ＭＳ Ｐゴシック", {"IPAPGothic", "IPA Pゴシック"}, {"Noto Sans CJK JP"}},
    {"MS UI Gothic", {"IPAPGothic", "IPA Pゴシック"}, {"Noto Sans CJK JP"}},
    {"ＭＳ 明朝", {"IPAMincho", "IPA明朝"}, {"Noto Serif CJK JP"}},
    {"ＭＳ Ｐ明朝", {"IPAPMincho", "IPA P明朝"}, {"Noto Serif CJK JP"}},
    {"MS PMincho", {"IPAPMincho", "IPA P明朝"}, {"Noto Serif CJK JP"}},
};

class Fonts : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::internal::CaptureStderr();
    found_ = InstallFontSubstitutions();
    stderr_ = testing::internal::GetCapturedStderr();
  }
  static inline bool found_ = false;
  static inline std::string stderr_;
};

void ExpectEachFaceInTheJapaneseFaceItAsksFor(bool found, const std::string& errors) {
  EXPECT_TRUE(found);
  EXPECT_EQ(errors, "");
  for (const FaceCase& c : kFaces) {
    const QFont font = ToQFont({c.face, 9, false, 128}, 96);
    const QString family = QFontInfo(font).family();
    const QStringList& expected = ExpectedFonts() == "noto" ? c.noto : c.ipa;
    EXPECT_TRUE(expected.contains(family)) << c.face << " comes out in " << family.toStdString();
    const QFontMetrics metrics(font);
    for (const QChar ch : kCaptions)
      EXPECT_TRUE(metrics.inFont(ch)) << c.face << " lacks " << QString(ch).toStdString();
  }
}

void ExpectOneLineNamingThePackages(bool found, const std::string& errors) {
  EXPECT_FALSE(found);
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_NE(errors.find("fonts-ipafont-gothic"), std::string::npos) << errors;
  EXPECT_NE(errors.find("fonts-noto-cjk"), std::string::npos) << errors;
  // The faces still give a usable font: the program runs on, with boxes.
  EXPECT_GT(QFontMetrics(ToQFont({"ＭＳ Ｐ明朝", 9, false, 128}, 96)).height(), 0);
}

TEST_F(Fonts, ResolveToTheInstalledJapaneseFacesOrNameWhatIsMissing) {
  if (ExpectedFonts() == "none") {
    ExpectOneLineNamingThePackages(found_, stderr_);
  } else {
    ExpectEachFaceInTheJapaneseFaceItAsksFor(found_, stderr_);
  }
}

}  // namespace
}  // namespace zumbelo::platform::qt

// The face the program's Japanese text is drawn in when the face it asks for is missing, as on a Windows
// installed in another language without the optional Japanese fonts.
#include "platform/win32/windows_headers.h"
// The interface first, then <windows.h>: windows_headers.h must come before any other include.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/win32/font_faces.h"
#include "platform/win32/gdi.h"

namespace zumbelo::platform::win32 {
namespace {

struct FaceCase {
  const char* name;
  std::wstring requested;
  std::set<std::wstring> installed;
  std::wstring chosen;
};

class FaceChoice : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceChoice, TakesTheFirstInstalledFaceOfItsKind) {
  const FaceCase& c = GetParam();
  const auto installed = [&](std::wstring_view face) { return c.installed.contains(std::wstring(face)); };
  EXPECT_EQ(ChooseFace(c.requested, installed), c.chosen);
}

const std::vector<FaceCase> kFaceCases{
    {"MinchoThere", L"ＭＳ Ｐ明朝", {L"ＭＳ Ｐ明朝", L"ＭＳ 明朝", L"ＭＳ Ｐゴシック"}, L"ＭＳ Ｐ明朝"},
    {"AnotherMincho", L"ＭＳ Ｐ明朝", {L"ＭＳ 明朝", L"ＭＳ Ｐゴシック"}, L"ＭＳ 明朝"},
    {"MinchoByItsEnglishName", L"ＭＳ Ｐ明朝", {L"MS PMincho", L"ＭＳ Ｐゴシック"}, L"MS PMincho"},
    {"TheNewerMincho", L"ＭＳ Ｐ明朝", {L"游明朝", L"游ゴシック"}, L"游明朝"},
    {"NoMinchoTheGothic", L"ＭＳ Ｐ明朝", {L"ＭＳ ゴシック", L"ＭＳ Ｐゴシック"}, L"ＭＳ Ｐゴシック"},
    {"NoMinchoTheBaseGothic", L"ＭＳ Ｐ明朝", {L"游ゴシック", L"Tahoma"}, L"游ゴシック"},
    {"NothingJapaneseAsAsked", L"ＭＳ Ｐ明朝", {L"Tahoma"}, L"ＭＳ Ｐ明朝"},
    {"GothicThere", L"ＭＳ ゴシック", {L"ＭＳ ゴシック", L"ＭＳ 明朝"}, L"ＭＳ ゴシック"},
    {"AGothicNeverTurnsMincho", L"ＭＳ ゴシック", {L"ＭＳ 明朝", L"游ゴシック"}, L"游ゴシック"},
    {"GothicAloneAsAsked", L"ＭＳ ゴシック", {L"ＭＳ 明朝"}, L"ＭＳ ゴシック"},
    {"AnotherKindLeftToTheSystem", L"Arial", {L"ＭＳ Ｐゴシック"}, L"Arial"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FaceChoice, ::testing::ValuesIn(kFaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The face the system really gives a font asked for this way, which may differ from the one named.
std::wstring RealisedFace(const FontSpec& asked) {
  const Font font = MakeFont(asked, Scale{});
  HDC screen = GetDC(nullptr);
  wchar_t face[LF_FACESIZE] = {};
  {
    const Selected selected(screen, font.get());
    GetTextFaceW(screen, LF_FACESIZE, face);
  }
  ReleaseDC(nullptr, screen);
  return face;
}

bool MinchoRemoved() {
  wchar_t value[4] = {};
  return GetEnvironmentVariableW(L"ZUMBELO_NO_MINCHO", value, 4) > 0 && value[0] == L'1';
}

// The version dialog's title, drawn on this system: the Windows stage runs it a second time with every
// Mincho face taken out of the prefix.
TEST(TitleFace, IsTheMinchoWhereThereIsOneAndElseTheGothic) {
  const FontSpec title{"ＭＳ Ｐ明朝", 11.25, true, SHIFTJIS_CHARSET};
  if (MinchoRemoved()) {
    ASSERT_FALSE(IsFaceInstalled(L"ＭＳ Ｐ明朝", SHIFTJIS_CHARSET));
    ASSERT_FALSE(IsFaceInstalled(L"ＭＳ 明朝", SHIFTJIS_CHARSET));
    EXPECT_EQ(RealisedFace(title), L"ＭＳ Ｐゴシック");
  } else {
    ASSERT_TRUE(IsFaceInstalled(L"ＭＳ Ｐ明朝", SHIFTJIS_CHARSET));
    EXPECT_EQ(RealisedFace(title), L"ＭＳ Ｐ明朝");
  }
}

TEST(FaceInstalled, KnowsAFaceThatIsNot) {
  EXPECT_FALSE(IsFaceInstalled(L"No Such Face At All", DEFAULT_CHARSET));
}

}  // namespace
}  // namespace zumbelo::platform::win32

#include "platform/win32/font_faces.h"

#include <algorithm>
#include <array>

#include "platform/win32/windows_headers.h"

namespace zumbelo::platform::win32 {

namespace {

// In the order they are tried: the proportional face first, as the program's own faces are; each by
// its Japanese and its English name, since a system may list a family under either.
constexpr std::array<std::wstring_view, 6> kMincho{L"ＭＳ Ｐ明朝", L"MS PMincho", L"ＭＳ 明朝",
                                                   L"MS Mincho",   L"游明朝",     L"Yu Mincho"};
constexpr std::array<std::wstring_view, 6> kGothic{L"ＭＳ Ｐゴシック", L"MS PGothic", L"ＭＳ ゴシック",
                                                   L"MS Gothic",       L"游ゴシック", L"Yu Gothic"};

template <typename Faces>
bool Holds(const Faces& faces, std::wstring_view face) {
  return std::find(faces.begin(), faces.end(), face) != faces.end();
}

// The pointer given back is into the list passed in, so that list must outlive it; both lists here
// have static storage.
template <typename Faces>
const std::wstring_view* FirstInstalled(const Faces& faces, const FaceInstalled& installed) {
  const auto found = std::find_if(faces.begin(), faces.end(), installed);
  return found == faces.end() ? nullptr : &*found;
}

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Returning 0 stops the enumeration.
  return 0;  // one is enough
}

}  // namespace

std::wstring ChooseFace(std::wstring_view requested, const FaceInstalled& installed) {
  // Names are compared exactly, so only the spellings in the lists get a fallback.
  const bool mincho = Holds(kMincho, requested);
  if (!mincho && !Holds(kGothic, requested)) return std::wstring(requested);
  if (installed(requested)) return std::wstring(requested);
  const std::wstring_view* chosen = mincho ? FirstInstalled(kMincho, installed) : nullptr;
  if (chosen == nullptr) chosen = FirstInstalled(kGothic, installed);
  return std::wstring(chosen != nullptr ? *chosen : requested);
}

bool IsFaceInstalled(std::wstring_view face, int charset) {
  LOGFONTW query{};
  query.lfCharSet = static_cast<BYTE>(charset);
  // At most 31 characters are copied, which leaves the zero from the initialiser as the
  // terminator.
  const std::size_t length = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.begin(), length, query.lfFaceName);
  // Without a screen DC nothing can be enumerated, and the face counts as not installed.
  HDC screen = GetDC(nullptr);
  bool found = false;
  if (screen != nullptr) {
    EnumFontFamiliesExW(screen, &query, &NoteFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
  }
  return found;
}

}  // namespace zumbelo::platform::win32

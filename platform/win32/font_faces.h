// Which face the program's Japanese text is drawn in when the face it asks for is not installed. A
// Windows installed in another language may lack them: the Mincho faces come with an optional feature,
// a Gothic face with the base install. A missing Mincho face falls back to another Mincho face, then to
// a Gothic one; a missing Gothic face to another Gothic one. With none of them there, or for a face of
// neither kind, the face is asked for as it is and the system's font mapper picks one for the charset.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zumbelo::platform::win32 {

using FaceInstalled = std::function<bool(std::wstring_view face)>;

std::wstring ChooseFace(std::wstring_view requested, const FaceInstalled& installed);

// Whether a font family of this name has a font for the character set (DEFAULT_CHARSET: any).
bool IsFaceInstalled(std::wstring_view face, int charset);

}  // namespace zumbelo::platform::win32

// The program's text is UTF-8; every Windows call that takes text takes it as UTF-16, so Japanese shows
// on a Windows set to any language.
#pragma once

#include <string>
#include <string_view>

namespace zumbelo::platform::win32 {

std::wstring Widen(std::string_view utf8);

}  // namespace zumbelo::platform::win32

#include "platform/qt/window_class.h"

#include <string_view>

namespace zumbelo::platform::qt {

std::string WindowInstanceName(std::span<const char* const> argv, const char* resourceName) {
  std::string_view named;  // the last one given wins, as with Qt
  for (std::size_t i = 1; i + 1 < argv.size() && argv[i] != nullptr && argv[i + 1] != nullptr; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "-name" || arg == "--name") named = argv[++i];
  }
  if (!named.empty()) return std::string(named);
  if (resourceName != nullptr && *resourceName != '\0') return resourceName;
  if (!argv.empty() && argv[0] != nullptr) {
    const std::string_view path(argv[0]);
    const std::string_view last = path.substr(path.find_last_of('/') + 1);
    if (!last.empty()) return std::string(last);
  }
  return "zumbelo";
}

}  // namespace zumbelo::platform::qt

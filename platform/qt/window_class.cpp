/*
 * Tries the sources of an instance name in order, skipping null and empty ones.
 */
#include "platform/qt/window_class.h"

#include <string_view>

namespace zumbelo::platform::qt {

std::string WindowInstanceName(const std::optional<std::string>& name, const char* resourceName,
                               const char* programPath) {
  if (name && !name->empty()) return *name;
  if (resourceName != nullptr && *resourceName != '\0') return resourceName;
  if (programPath != nullptr) {
    const std::string_view path(programPath);
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept.
    const std::string_view last = path.substr(path.find_last_of('/') + 1);
    if (!last.empty()) return std::string(last);
  }
  return "zumbelo";
}

}  // namespace zumbelo::platform::qt

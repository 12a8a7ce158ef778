// The names every window of the program gives the window manager in WM_CLASS: one class, "Zumbelo",
// and one instance name, chosen as the X conventions say, so that a desktop's rules and tools that
// match windows by class see the charm, the slip, the bean, the sparks, the menus and the dialog alike.
#pragma once

#include <optional>
#include <string>

namespace zumbelo::platform::qt {

inline constexpr char kWindowClassName[] = "Zumbelo";

// The instance name: the value of -name (or --name), else RESOURCE_NAME when it is set and not empty,
// else the last part of the program's path (argv[0]), else "zumbelo". Qt names its own windows by the
// same rule.
std::string WindowInstanceName(const std::optional<std::string>& name, const char* resourceName,
                               const char* programPath);

}  // namespace zumbelo::platform::qt

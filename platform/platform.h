// A backend: the window toolkit and the system calls of one platform, filled in together.
#pragma once

#include "platform/toolkit.h"
#include "platform/win32_api.h"

namespace zumbelo::platform {

class Platform : public Toolkit, public Win32Api {};

}  // namespace zumbelo::platform

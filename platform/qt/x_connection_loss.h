// What happens when the X server goes away under the program: it ends with status 1 and one line,
// Qt's when Qt noticed first (platform/x11/connection_loss.h).
#pragma once

namespace zumbelo::platform::qt {

void EndWithOneLineWhenTheServerGoes();

}  // namespace zumbelo::platform::qt

// The program's icon on the desktop: every window carries it (_NET_WM_ICON), and the installed icon
// files are made from the same pixels.
//
// Implemented:
// - the icon at any square size, scaled nearest-neighbour from its pixel art, masked pixels transparent
// - the window icon at 16, 32 and 48 px for Qt's windows (the X windows' is platform/x11/window.h's)
#pragma once

#include <QIcon>
#include <QImage>

#include "platform/types.h"

namespace zumbelo::platform::qt {

// The picture as a size x size image, scaled as platform/common/icon_image.h says.
QImage IconImage(const Picture& picture, int size);

// The picture as a window icon at each of platform/common's kIconSizes.
QIcon WindowIcon(const Picture& picture);

}  // namespace zumbelo::platform::qt

// Screen geometry shared by the scene: the floor line, topmost placement, the caption drag and centring.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace zumbelo {

class Scene;
class Form;

// The y of the floor line in twips: the bottom of the part of the primary screen that the taskbar does
// not cover. Computed afresh at every call.
std::int32_t FloorY(Scene& scene);

// Puts the window above all ordinary windows and shows it; true when the system call succeeded.
bool SetTopmost(Scene& scene, platform::NativeHandle handle);

// With the left button, lets the system move the window with the mouse until the button is released.
void DragWindow(Scene& scene, Form& window, std::int16_t button);

// The left edge that centres a window of this width on the screen.
float CenteredLeft(Scene& scene, float width);

}  // namespace zumbelo

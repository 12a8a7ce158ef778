// The fortune draw: the command of a category in the popup menu.
#pragma once

#include <cstdint>

namespace zumbelo {

class Scene;

// Marks the scene busy, draws a result, shakes the charm, writes the slip and launches the bean.
void RunDraw(Scene& scene, std::int16_t index);

}  // namespace zumbelo

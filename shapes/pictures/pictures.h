// The pictures built into the program, drawn as pixel art in source.
#pragma once

#include "platform/types.h"

namespace zumbelo {

// The picture of shape `index` (0..5); its id is the index.
const platform::Picture& ShapePicture(int index);

// The program's icon: 32 x 32 pixels in 16 colours, a grey tablet bearing one black brush-drawn character;
// the ground around the tablet is masked (clear).
const platform::Picture& ProgramIcon();
inline constexpr int kProgramIconId = 100;

}  // namespace zumbelo

// A picture as a PNG file's bytes, for the icon's large image, which Windows keeps PNG-compressed. The
// compression is deflate's runs alone (each filtered row against the one above or the pixel before),
// which is all that pixel art scaled by whole pixels needs to come out small.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace zumbelo::icon {

// 8-bit RGBA; the picture's masked pixels are fully transparent.
std::vector<std::uint8_t> PngFile(const platform::Picture& picture);

}  // namespace zumbelo::icon

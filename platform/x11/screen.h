// The X screen a display's name chose, and its visuals, looked up in one place: whether the program can
// use the screen and how its windows' pixels are laid out both follow from the same visual.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/x11/connection.h"

namespace zumbelo::platform::x11 {

// The screen numbered as xcb_connect gave it; null where the server has no such screen.
const xcb_screen_t* ScreenNumbered(const xcb_setup_t& setup, int number);

struct Visual {
  xcb_visualtype_t type;
  std::uint8_t depth = 0;
};

// The screen's visual with that id.
std::optional<Visual> FindVisual(const xcb_screen_t& screen, xcb_visualid_t id);

// Why the program cannot show itself on a screen whose root visual this is (on a screen of 256
// colours Qt draws nothing), as the end of a sentence naming `display`; nothing when it can.
std::optional<std::string> ScreenProblem(const std::optional<Visual>& root, const std::string& display);

// How the program's pixels (32 bits as 0xAARRGGBB) go to a window of the visual: any true-colour visual
// of 16, 24 or 32 bits a pixel; nothing for another.
std::optional<PixelFormat> PixelFormatOf(const xcb_setup_t& setup, const Visual& visual);

// A 32-bit visual with an alpha channel, in the program's pixel layout; nothing where there is none.
std::optional<PixelFormat> FindArgbFormat(const xcb_setup_t& setup, const xcb_screen_t& screen);

}  // namespace zumbelo::platform::x11

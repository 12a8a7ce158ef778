// Whether the X screen a display name chose can show the program, asked before Qt opens it: on a screen
// of 256 colours Qt draws nothing.
//
// Implemented:
// - the screen's default visual: TrueColor or DirectColor of 15 bits or more, the visuals Qt's
//   drawing takes (measured: 15 and 16 bits draw right, 8 bits shows nothing)
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>

namespace zumbelo::platform::qt {

struct ScreenCheck {
  const xcb_screen_t* screen = nullptr;  // null when the program cannot use it
  std::string problem;                   // then why, as the end of a sentence naming the display
};

// The screen numbered as xcb_connect gave it; `display` is its name as a message shows it.
ScreenCheck CheckScreen(xcb_connection_t* connection, int screenNumber, const std::string& display);

}  // namespace zumbelo::platform::qt

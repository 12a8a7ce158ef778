// The DPI the desktop asks programs to draw at, as X carries it: the Xft.dpi resource (xrdb, on the root
// window's RESOURCE_MANAGER) and the Xft/DPI setting of an XSETTINGS manager (a desktop's settings
// daemon). Read once, before Qt starts, so that the program can judge the values before Qt takes them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

struct xcb_connection_t;

namespace zumbelo::platform::x11 {

struct DesktopDpi {
  std::optional<double> resource;   // Xft.dpi
  std::optional<double> xsettings;  // Xft/DPI, in dots per inch
  int screenHeight = 0;             // the X screen's, in pixels
};

// Asks the server, in three round trips at most; nothing for what it does not say.
DesktopDpi ReadDesktopDpi(xcb_connection_t* connection, int screenNumber);

// Xft.dpi in the resources' text ("name:\tvalue" lines), the last one given winning as in xrdb.
std::optional<double> XftDpiFromResources(std::string_view resources);
// Xft/DPI in the XSETTINGS property's bytes; malformed data says nothing.
std::optional<double> XftDpiFromXSettings(std::span<const std::uint8_t> settings);

}  // namespace zumbelo::platform::x11

#include "platform/qt/platform_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zumbelo::platform::qt {
namespace {

TEST(PlatformChoice, NativeWaylandOnlyWhereBuiltForItAndTheCompositorOffersLayerShell) {
  constexpr auto X = DisplayServer::X11;
  constexpr auto W = DisplayServer::Wayland;
  struct Case {
    bool built;
    bool offered;
    std::optional<std::string> asked;
    DisplayServer expected;
    bool noted;  // a line says what was asked for and not done
  };
  const Case cases[] = {
      // Nothing asked: whatever the session allows.
      {true, true, std::nullopt, W, false},
      {true, false, std::nullopt, X, false},
      {false, true, std::nullopt, X, false},
      {true, true, "", W, false},
      // xcb forces X11, silently, also with a platform argument of Qt's.
      {true, true, "xcb", X, false},
      {true, true, "xcb:nograb", X, false},
      // wayland asks for the native client, and says so where it cannot be had.
      {true, true, "wayland", W, false},
      {true, false, "wayland", X, true},
      {false, true, "wayland", X, true},
      {false, false, "wayland-egl", X, true},
      // A list to try leaves the choice to the program; any other plugin is replaced, with a line.
      {true, true, "wayland;xcb", W, false},
      {true, false, "wayland;xcb", X, false},
      {true, true, "offscreen", W, true},
      {true, false, "eglfs", X, true},
      {false, false, "xcbfoo", X, true},
  };
  for (const Case& c : cases) {
    const PlatformDecision decision = DecidePlatform({c.built, c.offered, c.asked});
    const std::string what = "built " + std::to_string(c.built) + ", offered " + std::to_string(c.offered) +
                             ", asked " + c.asked.value_or("(nothing)");
    EXPECT_EQ(decision.server, c.expected) << what;
    EXPECT_EQ(decision.note.has_value(), c.noted) << what;
  }
}

}  // namespace
}  // namespace zumbelo::platform::qt

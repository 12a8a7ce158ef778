// Only the server's echo of the program's own requests about windows no window manager handles is kept
// from Qt; what a window manager or another client says still reaches it.
#include "platform/qt/own_echo_filter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zumbelo::platform::qt {
namespace {

constexpr std::uint32_t kState = 300;  // _NET_WM_STATE as the server interned it
constexpr std::uint32_t kHints = 40;   // WM_NORMAL_HINTS
constexpr xcb_window_t kSpark = 0x1000;
constexpr xcb_window_t kDialog = 0x2000;
const QRect kSparkPlace(120, 80, 20, 20);

// The spark bypasses the window manager and stands at kSparkPlace; the dialog is managed.
OwnWindows Windows() {
  return {.isUnmanaged = [](WId id) { return id == kSpark; },
          .isOwnGeometry = [](WId id, const QRect& r) { return id == kSpark && r == kSparkPlace; }};
}

// As the event comes from the connection: the wire's 32 bytes, then the sequence number's high bits.
template <class Event>
xcb_generic_event_t AsGeneric(const Event& event) {
  static_assert(sizeof(Event) <= sizeof(xcb_generic_event_t));
  xcb_generic_event_t generic{};
  std::memcpy(&generic, &event, sizeof event);
  return generic;
}

xcb_generic_event_t Configure(xcb_window_t event, xcb_window_t window, QRect r, bool sent = false,
                              std::uint16_t border = 0) {
  xcb_configure_notify_event_t e{};
  e.response_type = XCB_CONFIGURE_NOTIFY | (sent ? 0x80 : 0);
  e.event = event;
  e.window = window;
  e.x = static_cast<std::int16_t>(r.x());
  e.y = static_cast<std::int16_t>(r.y());
  e.width = static_cast<std::uint16_t>(r.width());
  e.height = static_cast<std::uint16_t>(r.height());
  e.border_width = border;
  return AsGeneric(e);
}

xcb_generic_event_t Property(xcb_window_t window, std::uint32_t atom, bool sent = false) {
  xcb_property_notify_event_t e{};
  e.response_type = XCB_PROPERTY_NOTIFY | (sent ? 0x80 : 0);
  e.window = window;
  e.atom = atom;
  return AsGeneric(e);
}

struct Case {
  const char* what;
  xcb_generic_event_t event;
  bool echo;
};

TEST(OwnEchoFilter, DropsOnlyTheEchoOfTheProgramsOwnRequests) {
  const Case cases[] = {
      {"the move of a spark to where the program put it", Configure(kSpark, kSpark, kSparkPlace), true},
      {"a spark reported elsewhere", Configure(kSpark, kSpark, kSparkPlace.translated(1, 0)), false},
      {"a spark of another size", Configure(kSpark, kSpark, QRect(120, 80, 21, 20)), false},
      {"a notice sent by a client", Configure(kSpark, kSpark, kSparkPlace, true), false},
      {"a notice to the parent about its child", Configure(0x3000, kSpark, kSparkPlace), false},
      {"a spark with a border", Configure(kSpark, kSpark, kSparkPlace, false, 1), false},
      {"a managed window at the same place", Configure(kDialog, kDialog, kSparkPlace), false},
      {"the state written on a spark", Property(kSpark, kState), true},
      {"the state of a managed window", Property(kDialog, kState), false},
      {"another property of a spark", Property(kSpark, kHints), false},
      {"a state change sent by a client", Property(kSpark, kState, true), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOwnEcho(c.event, kState, Windows()), c.echo) << c.what;
}

TEST(OwnEchoFilter, WithoutTheStateAtomNoStateIsTakenForAnEcho) {
  EXPECT_FALSE(IsOwnEcho(Property(kSpark, 0), 0, Windows()));
}

}  // namespace
}  // namespace zumbelo::platform::qt

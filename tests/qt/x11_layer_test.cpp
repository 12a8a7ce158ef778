// What the X layer makes of the events of the program's windows, and how it reads the desktop.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <string>
#include <vector>

#include "platform/x11/desktop_behaviour.h"
#include "platform/x11/events.h"
#include "platform/x11/struts.h"

namespace zumbelo::platform::x11 {
namespace {

struct Heard : WindowInput {
  std::vector<std::pair<int, Point>> presses;
  int releases = 0;
  int closes = 0;
  int unmaps = 0;
  int managerActs = 0;
  std::string order;  // p for a press, r for a release, as heard
  void onButtonPress(int button, Point root) override {
    presses.emplace_back(button, root);
    order += 'p';
  }
  void onButtonRelease(int) override {
    ++releases;
    order += 'r';
  }
  void onCloseRequest() override { ++closes; }
  void onUnmapped() override { ++unmaps; }
  void onManagerActed() override { ++managerActs; }
};

template <typename T>
const void* Generic(const T& event) {
  return &event;
}

// Puts one listening window, kOurs, on a router without an X server. kQts is never registered, so
// events for it must come back from dispatch as false, which leaves them to Qt. The router is
// built from connection_, so connection_ has to stay declared before it.
class Events : public testing::Test {
 protected:
  static constexpr WindowId kOurs = 0x400001;
  static constexpr WindowId kQts = 0x600001;
  void SetUp() override { router_.listen(kOurs, heard_); }

  Connection connection_{nullptr};  // off X every atom is 0, which the messages below use
  EventRouter router_{connection_};
  Heard heard_;
};

TEST_F(Events, PressesAndReleasesOfTheWindowsReachThemAndNoOneElse) {
  xcb_button_press_event_t press{};
  press.response_type = XCB_BUTTON_PRESS;
  press.detail = 3;
  press.event = kOurs;
  press.root_x = 120;
  press.root_y = 45;
  EXPECT_TRUE(router_.dispatch(Generic(press)));
  // Only the window changes between the two dispatches, so the id alone decides the result. The
  // listener must still have one press afterwards.
  press.event = kQts;
  EXPECT_FALSE(router_.dispatch(Generic(press))) << "Qt's own windows' events are Qt's";
  ASSERT_EQ(heard_.presses.size(), 1u);
  EXPECT_EQ(heard_.presses[0].first, 3);
  EXPECT_EQ(heard_.presses[0].second, (Point{120, 45}));

  xcb_button_release_event_t release{};
  release.response_type = XCB_BUTTON_RELEASE;
  release.event = kOurs;
  EXPECT_TRUE(router_.dispatch(Generic(release)));
  EXPECT_EQ(heard_.releases, 1);
  // The router keeps a count of its own beside the listener's. They agree here, but part during a
  // hold, when a release is counted before it is heard.
  EXPECT_EQ(router_.releases(), 1u);
}

// Order matters across both kinds of event: once a press is held, a later release must wait behind
// it, or the window would hear the release first. Here the order goes from "r" during the hold to
// "rprp" when the release and second press follow the first press out.
TEST_F(Events, HeldPressesAreHeardInOrderOnceTheHoldEnds) {
  xcb_button_press_event_t press{};
  press.response_type = XCB_BUTTON_PRESS;
  press.event = kOurs;
  xcb_button_release_event_t release{};
  release.response_type = XCB_BUTTON_RELEASE;
  release.event = kOurs;

  router_.startHoldingPresses();
  // The release that ends a move before any press is the move's own: it is heard at once.
  EXPECT_TRUE(router_.dispatch(Generic(release)));
  EXPECT_EQ(heard_.order, "r");
  EXPECT_FALSE(router_.holdsAPress());
  press.detail = 3;
  press.root_x = 300;
  press.root_y = 200;
  EXPECT_TRUE(router_.dispatch(Generic(press)));
  EXPECT_TRUE(router_.dispatch(Generic(release)));
  press.detail = 1;
  EXPECT_TRUE(router_.dispatch(Generic(press)));
  EXPECT_EQ(heard_.order, "r") << "nothing after the first press is heard during the hold";
  EXPECT_TRUE(router_.holdsAPress());
  // One release was heard at once and one is waiting behind the press, so the router counts 2
  // while the listener has heard 1.
  EXPECT_EQ(router_.releases(), 2u) << "releases are still counted";

  router_.endHoldingPresses();
  EXPECT_EQ(heard_.order, "rprp");
  ASSERT_EQ(heard_.presses.size(), 2u);
  EXPECT_EQ(heard_.presses[0].first, 3);
  EXPECT_EQ(heard_.presses[0].second, (Point{300, 200}));
  EXPECT_FALSE(router_.holdsAPress());
  // This is the button 1 press again, now outside a hold, so it adds the last p without another
  // call to endHoldingPresses.
  EXPECT_TRUE(router_.dispatch(Generic(press)));
  EXPECT_EQ(heard_.order, "rprpp") << "after the hold presses are heard at once";
}

// The press is taken while its window is still registered, then the window is forgotten before the
// hold ends. Ending the hold must not call the listener of a window that has gone.
TEST_F(Events, APressHeldForAWindowGoneIsDropped) {
  xcb_button_press_event_t press{};
  press.response_type = XCB_BUTTON_PRESS;
  press.detail = 3;
  press.event = kOurs;
  router_.startHoldingPresses();
  EXPECT_TRUE(router_.dispatch(Generic(press)));
  router_.forget(kOurs);
  router_.endHoldingPresses();
  EXPECT_TRUE(heard_.order.empty());
}

TEST_F(Events, OnlyTheDeleteProtocolAsksToClose) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE | 0x80;  // sent by a client, as window managers do
  message.format = 32;
  message.window = kOurs;
  message.type = connection_.atom(Atom::WmProtocols);
  message.data.data32[0] = connection_.atom(Atom::WmDeleteWindow);
  EXPECT_TRUE(router_.dispatch(Generic(message)));
  EXPECT_EQ(heard_.closes, 1);
  // The type and data still match, so the format alone makes the difference: data32 holds atoms
  // only in a message of format 32. The message is still consumed, but closes stays at 1.
  message.format = 8;
  EXPECT_TRUE(router_.dispatch(Generic(message))) << "still about the window";
  EXPECT_EQ(heard_.closes, 1);
}

TEST_F(Events, OnlyTheServersOwnUnmapIsSomeoneElsesDoing) {
  xcb_unmap_notify_event_t unmap{};
  unmap.response_type = XCB_UNMAP_NOTIFY;
  unmap.event = kOurs;
  unmap.window = kOurs;
  EXPECT_TRUE(router_.dispatch(Generic(unmap)));
  EXPECT_EQ(heard_.unmaps, 1);
  // The top bit of response_type marks an event sent by a client. The router has to mask it to
  // recognise the type, yet look at it here to tell the two unmaps apart. Both are consumed and
  // only the first is reported.
  unmap.response_type |= 0x80;  // the program's own withdraw, sent to the root, may echo
  EXPECT_TRUE(router_.dispatch(Generic(unmap)));
  EXPECT_EQ(heard_.unmaps, 1);
}

// Events name their window in different fields: a configure notice has both event and window,
// while expose and property notices have window only. The same configure notice changes from true
// to false once forget has run.
TEST_F(Events, NoticesAboutTheWindowsAreKeptFromQt) {
  xcb_configure_notify_event_t configure{};
  configure.response_type = XCB_CONFIGURE_NOTIFY;
  configure.event = kOurs;
  configure.window = kOurs;
  EXPECT_TRUE(router_.dispatch(Generic(configure)));
  xcb_expose_event_t expose{};
  expose.response_type = XCB_EXPOSE;
  expose.window = kOurs;
  EXPECT_TRUE(router_.dispatch(Generic(expose)));
  xcb_property_notify_event_t property{};
  property.response_type = XCB_PROPERTY_NOTIFY;
  property.window = kQts;
  EXPECT_FALSE(router_.dispatch(Generic(property)));
  router_.forget(kOurs);
  EXPECT_FALSE(router_.dispatch(Generic(configure))) << "a window forgotten is no longer the program's";
}

TEST_F(Events, TheRootWindowsPropertyNoticesGoOnToQt) {
  // Qt follows the work area and its settings there; the connection follows _NET_SUPPORTED.
  xcb_property_notify_event_t property{};
  property.response_type = XCB_PROPERTY_NOTIFY;
  property.window = connection_.root();
  property.atom = connection_.atom(Atom::NetSupported);
  EXPECT_FALSE(router_.dispatch(Generic(property)));
  EXPECT_FALSE(connection_.supports(Atom::NetWmMoveResize)) << "off X nothing is asked, or supported";
}

// One row of the table below. Both inner structs are filled by position, so reordering their
// members would shift the values without a compile error.
struct DesktopCase {
  const char* desktop;
  DesktopFacts facts;
  DesktopBehaviour expected;
};

// In these rows windows are placed by the program only when a manager exists that does not keep
// them above, transparency follows compositing, and the session is asked for the free area
// whenever no work area is published.
TEST(DesktopBehaviour, FollowsWhatTheDesktopPublishes) {
  // The facts as each desktop's XWayland or X server shows them: manager, keeps windows above,
  // composited, publishes a work area.
  const DesktopCase cases[] = {
      {"openbox, no compositor", {true, true, false, true}, {false, false, false}},
      {"xfwm4 compositing", {true, true, true, true}, {false, true, false}},
      {"GNOME Shell", {true, true, true, true}, {false, true, false}},
      {"kwin_wayland without a panel", {true, true, true, false}, {false, true, true}},
      {"weston", {true, false, true, false}, {true, true, true}},
      {"sway", {true, false, true, false}, {true, true, true}},
      // X places a window where it asks when nothing manages it: nothing to take over.
      {"no window manager", {false, false, false, false}, {false, false, true}},
  };
  for (const DesktopCase& c : cases) {
    const DesktopBehaviour got = JudgeBehaviour(c.facts);
    EXPECT_EQ(got.placeWindowsOurselves, c.expected.placeWindowsOurselves) << c.desktop;
    EXPECT_EQ(got.transparentOutside, c.expected.transparentOutside) << c.desktop;
    EXPECT_EQ(got.freeAreaFromSession, c.expected.freeAreaFromSession) << c.desktop;
  }
}

TEST(DesktopBehaviour, GoesByWhatTheManagerDidWithTheCharm) {
  struct Case {
    const char* desktop;
    ManagedWindowFacts facts;
    bool kept;
  };
  // The charm, 33 x 61, asked to be above the others, as each manager left it.
  const Case cases[] = {
      {"openbox: a frame of its own size", {true, true, 33, 61, 33, 61}, true},
      {"mutter: no frame at all", {true, true, 33, 61, 33, 61}, true},
      {"fvwm: a title bar, and not above", {true, false, 33, 61, 33, 79}, false},
      {"fvwm told no title bar: still not above", {true, false, 33, 61, 33, 61}, false},
      {"awesome: a frame with a 1 px border", {true, true, 33, 61, 35, 63}, false},
      {"bspwm: a 1 px border on the window itself", {true, true, 33, 61, 35, 63}, false},
      {"a window not asked to be above, unframed", {false, false, 33, 61, 33, 61}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(KeptAsAsked(c.facts), c.kept) << c.desktop;
}

// A null connection differs from the row without a window manager: there the free area still comes
// from the session, here all three answers are false.
TEST(DesktopBehaviour, OffXNothingIsTakenOver) {
  const Connection none(nullptr);
  EXPECT_FALSE(none.behaviour().placeWindowsOurselves);
  EXPECT_FALSE(none.behaviour().transparentOutside);
  EXPECT_FALSE(none.behaviour().freeAreaFromSession);
}

// A root of two monitors side by side, the second shorter: 1024x768 at 0,0 and 800x600 at 1024,0.
constexpr int kRootWidth = 1824, kRootHeight = 768;
constexpr Rect kLeft{0, 0, 1024, 768};
constexpr Rect kRight{1024, 0, 800, 600};

Strut Partial(std::vector<std::uint32_t> value) {
  const auto strut = PartialStrut(value);
  EXPECT_TRUE(strut.has_value());
  return strut.value_or(Strut{});
}

struct StrutCase {
  const char* dock;
  std::vector<Strut> struts;
  Rect left, right;  // what is left free of each monitor
};

TEST(Struts, EachDockCutsTheMonitorsItReachesInto) {
  const StrutCase cases[] = {
      {"none", {}, kLeft, kRight},
      {"a bar along the bottom of the left monitor",
       {Partial({0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 1023})},
       {0, 0, 1024, 744},
       kRight},
      // The shorter monitor's bottom lies above the root's: its bar reserves from the root's edge.
      {"a bar along the bottom of the right monitor",
       {Partial({0, 0, 0, 168 + 30, 0, 0, 0, 0, 0, 0, 1024, 1823})},
       kLeft,
       {1024, 0, 800, 570}},
      {"a bar along the top of both",
       {Partial({0, 0, 21, 0, 0, 0, 0, 0, 0, 1823, 0, 0})},
       {0, 21, 1024, 747},
       {1024, 21, 800, 579}},
      {"a dock at the left edge, and one at the root's right edge",
       {Partial({48, 0, 0, 0, 0, 767, 0, 0, 0, 0, 0, 0}), Partial({0, 60, 0, 0, 0, 0, 0, 599, 0, 0, 0, 0})},
       {48, 0, 976, 768},
       {1024, 0, 740, 600}},
      {"two bars at the bottom, the taller wins",
       {Partial({0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 1023}), Partial({0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 511})},
       {0, 0, 1024, 728},
       kRight},
      {"a plain strut spans its whole edge",
       {*PlainStrut(std::vector<std::uint32_t>{0, 0, 0, 30}, kRootWidth, kRootHeight)},
       {0, 0, 1024, 738},
       kRight},
      // A window manager honours no strut that would leave nothing of the monitor.
      {"a strut taller than the monitor",
       {Partial({0, 0, 0, 900, 0, 0, 0, 0, 0, 0, 0, 1823})},
       kLeft,
       kRight},
  };
  for (const StrutCase& c : cases) {
    EXPECT_EQ(FreeAreaOf(kLeft, kRootWidth, kRootHeight, c.struts), c.left) << c.dock;
    EXPECT_EQ(FreeAreaOf(kRight, kRootWidth, kRootHeight, c.struts), c.right) << c.dock;
  }
}

TEST(Struts, OnlyAStrutOfTheRightLengthAndSomeBandCounts) {
  EXPECT_FALSE(PartialStrut(std::vector<std::uint32_t>{0, 0, 0, 24}).has_value());
  EXPECT_FALSE(PartialStrut(std::vector<std::uint32_t>(12, 0)).has_value());
  EXPECT_FALSE(PlainStrut(std::vector<std::uint32_t>{0, 0, 0, 24, 0}, kRootWidth, kRootHeight).has_value());
  // A value far out of range does not wrap into a negative width.
  const auto huge = PartialStrut(std::vector<std::uint32_t>{0, 0, 0, 0xFFFFFFF0, 0, 0, 0, 0, 0, 0, 0, 1023});
  ASSERT_TRUE(huge.has_value());
  EXPECT_EQ(FreeAreaOf(kLeft, kRootWidth, kRootHeight, std::vector<Strut>{*huge}), kLeft);
}

}  // namespace
}  // namespace zumbelo::platform::x11

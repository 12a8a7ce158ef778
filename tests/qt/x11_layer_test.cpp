// What the X layer makes of the events of the program's windows, and how it reads the desktop.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <vector>

#include "platform/x11/desktop_behaviour.h"
#include "platform/x11/events.h"

namespace zumbelo::platform::x11 {
namespace {

struct Heard : WindowInput {
  std::vector<std::pair<int, Point>> presses;
  int releases = 0;
  int closes = 0;
  int unmaps = 0;
  void onButtonPress(int button, Point root) override { presses.emplace_back(button, root); }
  void onButtonRelease(int) override { ++releases; }
  void onCloseRequest() override { ++closes; }
  void onUnmapped() override { ++unmaps; }
};

template <typename T>
const xcb_generic_event_t& Generic(const T& event) {
  return reinterpret_cast<const xcb_generic_event_t&>(event);
}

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
  EXPECT_EQ(router_.releases(), 1u);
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
  unmap.response_type |= 0x80;  // the program's own withdraw, sent to the root, may echo
  EXPECT_TRUE(router_.dispatch(Generic(unmap)));
  EXPECT_EQ(heard_.unmaps, 1);
}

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

TEST(DesktopBehaviour, OnlyWestonIsKnownToIgnorePlacementAndShape) {
  const struct {
    const char* name;
    bool ignores;
  } cases[] = {{"Weston WM", true}, {"Openbox", false}, {"GNOME Shell", false}, {"", false}};
  for (const auto& c : cases) {
    const DesktopBehaviour behaviour = BehaviourOfWindowManager(c.name);
    EXPECT_EQ(behaviour.ignoresPlacement, c.ignores) << c.name;
    EXPECT_EQ(behaviour.ignoresShape, c.ignores) << c.name;
  }
}

}  // namespace
}  // namespace zumbelo::platform::x11

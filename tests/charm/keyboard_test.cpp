// The program without a mouse: the charm as assistive technology finds and presses it, another start's
// request for the menu, and the slip read out when it comes to rest.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/scene.h"
#include "fortune/categories.h"
#include "fortune/utf.h"
#include "support/sim_session.h"

namespace zumbelo {
namespace {

using platform::AccessibleRole;
using test::SimSession;

std::string Utf8(std::u16string_view text) {
  std::string out;
  for (const char16_t unit : text) out += Utf8FromUtf16Unit(unit);
  return out;
}

// The value startup's bean takes first; 0.5 then draws the fourth result of a category.
constexpr const char* kRnd = "0.3,0.5";

TEST(Keyboard, TheCharmIsAnAccessiblePushButtonAndTheBeanAndSparksAreNot) {
  SimSession session({"--rnd", kRnd, "press:2", "pick:gogo(0)", "idle"});
  session.Run();
  const auto* charm = session.sim().findWindow("frmHand");
  ASSERT_NE(charm, nullptr);
  EXPECT_EQ(charm->props().accessibleRole, AccessibleRole::PushButton);
  EXPECT_EQ(charm->props().accessibleDescription, "何を占うの？");
  EXPECT_EQ(charm->accessibleName(), "Zumbelo");
  for (const char* name : {"frmBean", "Beans(1)", "Dots(1)", "Dots(10)"}) {
    const auto* w = session.sim().findWindow(name);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_EQ(w->props().accessibleRole, AccessibleRole::None) << name;
    EXPECT_EQ(w->accessibleName(), std::nullopt) << name;
  }
}

// Each way of asking for the menu without a mouse opens it beside the charm, and puts the slip away as
// a press does; a pick from it runs as a pick from the mouse's menu does.
class KeyboardMenuTest : public ::testing::TestWithParam<std::string> {};

TEST_P(KeyboardMenuTest, OpensTheMenuBesideTheCharmAndPutsTheSlipAway) {
  SimSession session({"--rnd", kRnd, "press:2", "pick:gogo(1)", "idle", GetParam(), "pick:gogo(3)", "idle"});
  session.Run();
  const auto popups = session.Lines("popup");
  ASSERT_EQ(popups.size(), 2u);
  EXPECT_FALSE(test::Record(popups[0]).contains("beside")) << "the mouse's menu opens at the pointer";
  EXPECT_EQ(test::Record(popups[1])["beside"], "frmHand");
  const auto lines = session.Lines();
  // The slip of the first draw was hidden before the second menu opened.
  std::size_t hides = 0;
  for (const std::string& line : lines) {
    if (test::Is(line, "hide", "frmDish")) ++hides;
    if (line == popups[1]) break;
  }
  EXPECT_EQ(hides, 1u);
  EXPECT_EQ(session.Lines("announce").size(), 2u) << "the second draw ran to its end";
  EXPECT_TRUE(session.Lines("skipped").empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, KeyboardMenuTest, ::testing::Values("activate", "menu-request"));

TEST(Keyboard, AskingForTheMenuDuringADrawChangesNothing) {
  SimSession session(
      {"--rnd", kRnd, "press:2", "pick:gogo(1)", "wait:500", "activate", "menu-request", "idle"});
  session.Run();
  EXPECT_EQ(session.Lines("popup").size(), 1u);
  EXPECT_EQ(session.Lines("activate").size(), 1u);
  EXPECT_EQ(session.Lines("menu-request").size(), 1u);
  EXPECT_EQ(session.Lines("announce").size(), 1u);
}

TEST(Keyboard, AModalDialogKeepsTheMenuAway) {
  SimSession session({"press:2", "pick:mver", "activate", "menu-request", "ok"});
  session.Run();
  EXPECT_EQ(session.Lines("popup").size(), 1u);
  EXPECT_EQ(session.Lines("skipped").size(), 2u);
}

TEST(Keyboard, TheSlipAtRestSaysItsCategoryAndResultUntilAPressPutsItAway) {
  SimSession session({"--rnd", kRnd, "press:2", "pick:gogo(1)", "idle"});
  session.Start();
  auto& sim = session.sim();
  const auto* slip = sim.findWindow("frmDish");
  ASSERT_NE(slip, nullptr);
  EXPECT_EQ(slip->props().accessibleRole, AccessibleRole::Notification);
  EXPECT_EQ(slip->accessibleName(), std::nullopt) << "hidden, it is not in the tree";
  session.Run();
  const std::string says = "仕事運 " + Utf8(Categories()[1].results[3]);
  EXPECT_EQ(slip->accessibleName(), says);
  const auto announced = session.Lines("announce");
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(test::Record(announced[0])["win"], "frmDish");
  EXPECT_EQ(test::Record(announced[0])["text"], says);
  // Said once it rests: after its last move, and when the charm takes presses again.
  const auto lines = session.Lines();
  std::size_t lastMove = 0, announcedAt = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (test::Is(lines[i], "geom", "frmDish")) lastMove = i;
    if (test::OpOf(lines[i]) == "announce") announcedAt = i;
  }
  EXPECT_GT(announcedAt, lastMove);
  EXPECT_FALSE(session.scene().Busy);

  sim.pressWindow(sim.findWindow("frmHand")->handle(), platform::mouse::kLeft);
  sim.doEvents();
  EXPECT_EQ(slip->accessibleName(), std::nullopt) << "put away, it left the tree";
}

}  // namespace
}  // namespace zumbelo

/*
 * Carries out one draw, from the picked menu command to the launch of the bean. RunDraw chooses
 * the result first, then shakes the charm, writes title and result on the slip and drops the bean.
 * It returns while the bean is still falling, with Busy still set; the bean's timer carries the
 * draw on from there.
 */
#include "fortune/draw.h"

#include <cmath>
#include <string>

#include "app/numbers.h"
#include "app/scene.h"
#include "charm/frm_hand.h"
#include "charm/frm_menu.h"
#include "effects/frm_bean.h"
#include "fortune/categories.h"
#include "fortune/frm_dish.h"
#include "fortune/slip_layout.h"
#include "shapes/rgn_proc.h"

namespace zumbelo {

namespace {

struct ShakeMove {
  double px;
  std::uint32_t sleepMs;
};
// Down, up past the start, back: the charm ends each cycle where it began.
constexpr ShakeMove kShakeCycle[] = {{4, 100}, {-8, 80}, {4, 100}};
constexpr int kShakeCycles = 3;

bool IsCategory(std::int16_t index) {
  return index >= 0 && index < kCategoryCount;
}

// A title for an index no menu item has: the slip then says plainly that nothing was drawn.
constexpr const char* kUnknownCategoryTitle = "？";

// Blocks for at least 840 ms: three cycles of 100 + 80 + 100. Events are pumped before the sleep
// so that the move can reach the screen while the charm pauses.
void Shake(Scene& scene) {
  platform::Platform& p = scene.platform();
  frmHand& charm = scene.frmHand();
  for (int cycle = 0; cycle < kShakeCycles; ++cycle) {
    for (const ShakeMove& move : kShakeCycle) {
      charm.SetTop(single(charm.Top() + move.px * p.twipsPerPixelY()));
      p.doEvents();
      p.Sleep(move.sleepMs);
    }
  }
}

void WriteTitle(Scene& scene, std::int16_t index) {
  frmDish& slip = scene.frmDish();
  const platform::MenuItem* item = scene.frmMenu().FindItem("gogo", index);
  // The title comes from the menu item's caption, so slip and menu show the same text.
  slip.Label1.SetCaption(item ? item->caption : kUnknownCategoryTitle);
  slip.Label1.SetWidth(slip.ScaleWidth());
  slip.Label1.SetTop(single(slip::kTitleTopPx * scene.platform().twipsPerPixelY()));
  slip.Label1.SetLeft(0);
}

void LaunchBean(Scene& scene, std::int16_t index) {
  frmBean& bean = scene.Beans().Item(1);
  const int beanShape = index == kLoveCategory ? shape::kHeart : shape::kStar;
  ApplyShape(scene, beanShape, bean);
  frmHand& charm = scene.frmHand();
  // Centres the bean under the charm: widths of 480 and 300 leave 180, so it starts 90 twips in
  // from the charm's left edge.
  const float left = single(charm.Left() + idiv(single(double{charm.Width()} - bean.Width()), 2));
  const float top = single(double{charm.Top()} + charm.Height());
  bean.Move(left, top);
  bean.Show();
  // The timer starts last, because a tick moves the bean on from its current Top.
  bean.Timer1.SetEnabled(true);
}

}  // namespace

void RunDraw(Scene& scene, std::int16_t index) {
  platform::Platform& p = scene.platform();
  // Must come before the shake, which pumps events: frmHand::MouseDown ignores clicks while Busy
  // is set, so a second draw cannot start from the charm midway. Category is kept for the
  // fireworks, which choose their spark shape by it.
  scene.Busy = true;
  scene.Category = index;

  std::u16string result;
  if (IsCategory(index)) {
    const double u = p.rnd();
    // A u of 0.5 gives 3, the fourth result. This relies on u staying below 1, since 1 would give
    // 6, one past the end. An index outside the table skips the pick and leaves the result empty,
    // so PutChar just clears the slip.
    const auto r = static_cast<std::size_t>(std::floor(u * kResultsPerCategory));
    result = Categories()[static_cast<std::size_t>(index)].results[r];
  }

  Shake(scene);
  WriteTitle(scene, index);
  scene.frmMenu().PutChar(result);
  LaunchBean(scene, index);
  p.doEvents();
}

}  // namespace zumbelo

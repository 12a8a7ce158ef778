#include "effects/frm_bean.h"

#include <cmath>

#include "app/geometry.h"
#include "app/numbers.h"
#include "app/scene.h"
#include "charm/frm_hand.h"
#include "charm/frm_menu.h"
#include "effects/bean_motion.h"
#include "effects/fireworks.h"
#include "fortune/slip.h"
#include "shapes/rgn_proc.h"

namespace zumbelo {

namespace {
constexpr std::uint32_t kTickMs = 10;
constexpr double kFallPx = 6;
}  // namespace

frmBean::frmBean(Scene& scene, std::string name)
    : Form(scene, std::move(name)), Timer1(kTickMs, [this] { Timer1_Timer(); }) {}

platform::WindowSpec frmBean::Design() const {
  platform::WindowSpec props;
  props.design = {0, 0, 300, 300};
  props.unmanaged = true;
  return props;
}

void frmBean::Load() {
  ApplyShape(scene(), shape::kStar, *this);
  SetTopmost(scene(), hWnd());
  Hide();
}

// Closed from the desktop (clicked, then Alt+F4) the bean could not finish its draw, and the charm
// would stay busy for good: the program ends the ordinary way instead, as when the charm is closed.
void frmBean::CloseRequested() {
  scene().frmMenu().mend_Click();
}

void frmBean::Timer1_Timer() {
  Scene& s = scene();
  platform::Platform& p = platform();
  Timer1.SetInterval(kTickMs);
  const double py = p.twipsPerPixelY();

  if (kororo) {
    if (StepBean(s, *this)) return;
    kororo = false;
    Timer1.SetEnabled(false);
    Hide();
    const double x = Left() + static_cast<double>(nearest(Width()) / 2);
    const double y = single(Height() / 2.0 + Top());
    Fireworks(s, x, y);
    RaiseDish(s);
    FinishDraw(s);
    return;
  }

  const float before = Top();
  SetTop(single(before + kFallPx * py));
  const float threshold = single(FloorY(s) - double{Height()} + 3 * py);
  // Far enough from the screen (a charm dragged off it) a step is below a float's resolution: a bean
  // that no longer moves is as good as landed, or it would fall for ever.
  if (threshold > Top() && Top() != before) return;

  // Landed: rest on the floor line, then get thrown up as high as the charm stands above it.
  SetTop(single(FloorY(s) - double{Height()}));
  kororo = true;
  xPos = nearest(Left());
  yPos = nearest(Top());
  bound = 0;
  frmHand& charm = s.frmHand();
  const std::int32_t d = idiv(double{charm.Top()} + charm.Height() - FloorY(s), py);
  const double ySpeed = -5 * std::sqrt(std::abs(d));
  const double r = std::floor(2 * p.rnd());
  const std::int32_t speed = static_cast<std::int32_t>(std::floor(10 * p.rnd())) + 8;
  const float xSpeed = single(r != 0 ? speed : -speed);
  ThrowBean(s, *this, xSpeed, ySpeed);
  p.doEvents();
}

}  // namespace zumbelo

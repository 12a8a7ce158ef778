/*
 * Moves the bean once it has landed and been thrown. ThrowBean sets the starting speeds, then the
 * bean's timer calls StepBean tick by tick until it returns false, after which the caller starts
 * the fireworks. Position, speed and rebound count live in the bean itself, in twips and twips per
 * tick.
 */
#include "effects/bean_motion.h"

#include "app/geometry.h"
#include "app/numbers.h"
#include "app/scene.h"
#include "effects/frm_bean.h"

namespace zumbelo {

namespace {
constexpr double kFloorDamping = 0.7;  // of the impact speed, at every rebound
constexpr double kSideDamping = 0.95;  // of the horizontal speed, at every rebound
constexpr std::int32_t kRebounds = 3;  // the fourth floor contact stops the bean
}  // namespace

bool StepBean(Scene& scene, frmBean& bean) {
  platform::Platform& p = scene.platform();
  const double py = p.twipsPerPixelY();
  const std::int32_t h = nearest(bean.Height());
  const std::int32_t w = nearest(bean.Width());

  // Gravity adds 1 to the downward speed before the move; a negative speed means rising.
  bean.yVeloc = single(double{bean.yVeloc} + 1);
  bean.xPos = nearest(bean.xPos + double{bean.xVelocInit});
  bean.yPos = nearest(bean.yPos + double{bean.yVeloc});

  // Contact counts from three pixels below the resting height. A rebound restarts one pixel above
  // that height, so the bean is clear of this line again.
  const double contactLine = FloorY(scene) - h + 3 * py;
  if (bean.yPos >= contactLine) {
    // With bound at 0, 1 or 2 the bean rebounds; at 3 it comes to rest here.
    if (bean.bound > kRebounds - 1) {
      bean.yPos = nearest(contactLine);
      bean.SetTop(static_cast<float>(bean.yPos));
      bean.Timer1.SetEnabled(false);
      return false;
    }
    bean.bound = bean.bound + 1;
    // An impact at 20 gives yMax 20 and a rebound speed of -14. yMax then holds -14, which is
    // below 1, so the next contact measures its own impact speed afresh.
    if (bean.yMax < 1) bean.yMax = nearest(bean.yVeloc);
    bean.xVelocInit = single(kSideDamping * bean.ixVelocInit);
    bean.ixVelocInit = bean.xVelocInit;
    bean.yVeloc = single(kFloorDamping * -static_cast<double>(bean.yMax));
    bean.yMax = nearest(bean.yVeloc);
    bean.yPos = nearest(FloorY(scene) - h - py);
  }

  const double ws = p.screenWidth();
  if (static_cast<double>(bean.xPos) + w > ws) {
    // Both speeds must flip. The next floor rebound computes xVelocInit from ixVelocInit, and an
    // unflipped copy would send the bean back at the wall.
    bean.xVelocInit = -bean.xVelocInit;
    bean.ixVelocInit = -bean.ixVelocInit;
    bean.xPos = nearest(ws - w);
  }
  if (bean.xPos < 0) {
    bean.xVelocInit = -bean.xVelocInit;
    bean.ixVelocInit = -bean.ixVelocInit;
    bean.xPos = 0;
  }
  bean.SetLeft(static_cast<float>(bean.xPos));
  bean.SetTop(static_cast<float>(bean.yPos));
  p.doEvents();
  return true;
}

void ThrowBean(Scene& scene, frmBean& bean, float xSpeed, double ySpeed) {
  platform::Platform& p = scene.platform();
  p.randomize();
  bean.yVeloc = single(ySpeed);
  bean.ixVelocInit = xSpeed;
  bean.xVelocInit = bean.ixVelocInit;
  p.doEvents();
}

}  // namespace zumbelo

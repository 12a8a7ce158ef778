/*
 * Plays one burst of sparks and blocks until they have died out. Fireworks arms slots 1 to 10
 * through LaunchDot, then repeats a frame: StepDots computes positions and greys, the loop applies
 * them to the windows, and the rest of the frame time is slept away. A dot's Flag marks it as
 * alive and ties the three functions together.
 */
#include "effects/fireworks.h"

#include <cmath>

#include "app/numbers.h"
#include "app/scene.h"
#include "effects/frm_dot.h"
#include "fortune/categories.h"
#include "shapes/rgn_proc.h"

namespace zumbelo {

namespace {

constexpr int kSparks = 10;
constexpr double kFirstAngle = 90;  // degrees from straight down: 90 is right, 270 left
constexpr double kAngleStep = 20;
constexpr double kJitter = 30;
constexpr std::uint32_t kFrameMs = 40;
constexpr double kTimeStep = 0.15;
constexpr std::int32_t kFullGrey = 255;

frmDot& Dot(Scene& scene, std::int32_t n) {
  return *scene.Dots.at(static_cast<std::size_t>(n));
}

}  // namespace

void Fireworks(Scene& scene, double x, double y) {
  platform::Platform& p = scene.platform();
  p.randomize();
  for (int i = 1; i <= kSparks; ++i) {
    // Base angles run from 90 to 270 in steps of 20, a fan over the upper half. Spark 5 starts
    // from 170; with r1 at 0.5 and r2 at 0.2 it gets 15 - 6 = 9 more, so 179, almost straight up.
    const double a = kFirstAngle + kAngleStep * (i - 1);
    const double r1 = p.rnd();
    const double r2 = p.rnd();
    const double r3 = p.rnd();
    const double speed = (r3 * 36 + 4) * p.twipsPerPixelX();
    const double angle = a + kJitter * r1 - kJitter * r2;
    LaunchDot(scene, i, x, y, angle, speed);
    Dot(scene, i).Show();
  }

  bool alive = true;
  while (alive) {
    alive = false;
    const std::uint32_t t0 = p.GetTickCount();
    StepDots(scene);
    for (std::int32_t j = 0; j < kDotCount; ++j) {
      frmDot& dot = Dot(scene, j);
      if (!dot.Flag) continue;
      dot.Move(single(dot.X), single(dot.Y));
      // The cast loses nothing: a dot still flagged after StepDots has a Color from 0 to 255.
      const auto grey = static_cast<std::uint8_t>(dot.Color);
      dot.SetBackColor({grey, grey, grey});
      if (!dot.Visible()) dot.Show();
      alive = true;
    }
    const std::uint32_t elapsed = TicksBetween(t0, p.GetTickCount());
    // A frame that took 15 ms sleeps 25. The test also keeps the unsigned subtraction from
    // wrapping to a huge sleep when a frame ran over.
    if (elapsed <= kFrameMs) p.Sleep(kFrameMs - elapsed);
    p.doEvents();
  }
}

void LaunchDot(Scene& scene, std::int32_t n, double sx, double sy, double angle, double speed) {
  platform::Platform& p = scene.platform();
  p.randomize();
  frmDot& dot = Dot(scene, n);
  if (dot.Flag) return;
  dot.Flag = true;
  dot.StX = sx;
  dot.StY = sy;
  dot.Spd = speed;
  dot.Angle = nearest(angle);
  dot.T = 0;
  dot.Color = kFullGrey;
  // The fade speed is 4 to 10 grey levels a step. From 255, a spark at 10 drops below zero on its
  // 26th step and one at 4 on its 64th, which bounds the length of a burst.
  dot.ColMSpd = static_cast<std::int32_t>(std::floor(7 * p.rnd())) + 4;
  const int sparkShape = scene.Category == kLoveCategory ? shape::kSmallHeart : shape::kSmallStar;
  ApplyShape(scene, sparkShape, dot);
}

void StepDots(Scene& scene) {
  platform::Platform& p = scene.platform();
  const float ws = p.screenWidth();
  const float hs = p.screenHeight();
  for (std::int32_t i = 0; i < kDotCount; ++i) {
    frmDot& dot = Dot(scene, i);
    if (!dot.Flag) continue;
    // Position is computed from the launch point and T, not added up step by step. T is still 0 on
    // the first step, so the spark begins exactly at StX, StY. The squared term pulls it down, as
    // Y grows downwards.
    dot.Y = ((std::cos(dot.Angle / K) * dot.Spd) * dot.T) + 5 * (dot.T * dot.T) + dot.StY;
    dot.X = ((std::sin(dot.Angle / K) * dot.Spd) * dot.T) + dot.StX;
    dot.T = dot.T + kTimeStep;
    if (dot.X < 0 || dot.Y < 0 || single(dot.X) > ws || single(dot.Y) > hs) {
      dot.Flag = false;
      dot.Hide();
    }
    // The fade runs even for a spark that has just left the screen.
    dot.Color = dot.Color - dot.ColMSpd;
    if (dot.Color < 0) {
      dot.Flag = false;
      dot.Hide();
    }
  }
}

}  // namespace zumbelo

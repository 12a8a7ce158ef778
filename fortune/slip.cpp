#include "fortune/slip.h"

#include <cmath>

#include "app/geometry.h"
#include "app/scene.h"
#include "effects/frm_bean.h"
#include "fortune/frm_dish.h"

namespace zumbelo {

namespace {
constexpr std::uint32_t kRiseSleepMs = 2;
}

void RaiseDish(Scene& scene) {
  platform::Platform& p = scene.platform();
  const double px = p.twipsPerPixelY();
  const double step = -px;
  const std::int32_t floorY = FloorY(scene);
  frmDish& slip = scene.frmDish();
  const double h = slip.Height();
  // Count the passes up front so the rise cannot drift by accumulated rounding.
  const auto passes = static_cast<std::int64_t>(std::floor(h / px)) + 1;
  for (std::int64_t k = 0; k < passes; ++k) {
    const double y = floorY + static_cast<double>(k) * step;
    const float x = scene.Beans().Item(1).Left();
    slip.Move(x, static_cast<float>(y));
    slip.Show();
    p.doEvents();
    p.Sleep(kRiseSleepMs);
  }
  scene.Busy = false;
  // At rest, what the slip says reaches a screen reader too: the category, then the result.
  const std::string& title = slip.Label1.Caption();
  slip.Announce(slip.Fortune.empty() ? title : title + " " + slip.Fortune);
}

void FinishDraw(Scene& scene) {
  scene.platform().doEvents();
}

}  // namespace zumbelo

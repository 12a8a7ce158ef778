#include "app/startup.h"

#include <cmath>
#include <exception>

#include "app/geometry.h"
#include "app/numbers.h"
#include "app/scene.h"
#include "charm/frm_hand.h"
#include "charm/frm_menu.h"
#include "effects/frm_bean.h"
#include "effects/frm_dot.h"
#include "fortune/frm_dish.h"
#include "shapes/frm_rgn_picture.h"
#include "shapes/rgn_proc.h"

namespace zumbelo {

namespace w = platform::win32_api;

namespace {

constexpr int kBeanCount = 1;
// On a screen too narrow to have any place outside the band the draw would go on for ever; after this
// many draws the last one stands. On any real screen the chance of getting this far is nil.
constexpr int kMaxBeanDraws = 1000;
// The drag setting changes for this session and is broadcast, never written to the user's profile:
// a program killed before it could put the setting back leaves it at most until the next sign-in.
constexpr std::uint32_t kForTheSession = w::SPIF_SENDCHANGE;

// Runs one shutdown step; a step that fails is passed over so that the process still ends.
template <typename Step>
void PassOver(Step step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

void PlaceBeans(Scene& scene) {
  platform::Platform& p = scene.platform();
  frmDish& slip = scene.frmDish();
  for (int i = 1; i <= kBeanCount; ++i) {
    scene.Beans().Add(std::make_unique<frmBean>(scene, "Beans(" + std::to_string(i) + ")"));
    // Keep the resting bean clear of the slip and of one slip width on either side of it.
    float x;
    int draws = 0;
    do {
      const double r = p.rnd();
      x = single(std::floor(r * (double{p.screenWidth()} - scene.frmBean().Width())));
    } while (++draws < kMaxBeanDraws && x >= double{slip.Left()} - slip.Width() &&
             x < double{slip.Left()} + 2.0 * slip.Width());
    frmBean& bean = scene.Beans().Item(i);
    bean.LoadWindow();  // its first use as a window: the Load handler runs before the move
    bean.Move(x, single(FloorY(scene) - double{scene.frmBean().Height()} + 2.0 * p.twipsPerPixelY()));
  }
}

}  // namespace

void RunStartup(Scene& scene) {
  platform::Platform& p = scene.platform();
  p.SystemParametersInfoA(w::SPI_GETDRAGFULLWINDOWS, 0, &scene.SavedDragFullWindows, 0);
  std::int32_t ignored = 0;
  p.SystemParametersInfoA(w::SPI_SETDRAGFULLWINDOWS, 1, &ignored, kForTheSession);
  p.randomize();
  BuildRgnTable(scene);

  frmDish& slip = scene.frmDish();
  ApplyShape(scene, shape::kPaperSlip, slip);
  slip.Hide();
  slip.Move(CenteredLeft(scene, slip.Width()),
            single(FloorY(scene) - double{slip.Height()} + 4.0 * p.twipsPerPixelY()));

  scene.frmHand().Show();
  PlaceBeans(scene);
  CreateDots(scene);
  slip.Label1.Move(0, 0, slip.ScaleWidth());
}

void CreateDots(Scene& scene) {
  for (int k = 0; k < kDotCount; ++k)
    scene.Dots[static_cast<std::size_t>(k)] =
        std::make_unique<frmDot>(scene, "Dots(" + std::to_string(k) + ")");
}

void RestoreDragFullWindows(Scene& scene) {
  std::int32_t ignored = 0;
  scene.platform().SystemParametersInfoA(w::SPI_SETDRAGFULLWINDOWS,
                                         static_cast<std::uint32_t>(scene.SavedDragFullWindows), &ignored,
                                         kForTheSession);
}

void RunShutdown(Scene& scene) {
  PassOver([&] { RestoreDragFullWindows(scene); });
  PassOver([&] {
    if (scene.HasBeans())
      for (const auto& bean : scene.Beans()) bean->Unload();
  });
  PassOver([&] {
    if (!scene.HasBeans()) return;
    const std::int32_t n = scene.Beans().Count();
    for (std::int32_t k = 0; k < n; ++k) scene.Beans().Remove(1);
  });
  PassOver([&] { scene.ReleaseBeans(); });
  PassOver([&] { scene.frm_RGN_Picture().Unload(); });
  PassOver([&] { scene.frmBean().Unload(); });
  PassOver([&] { scene.frmHand().Unload(); });
  PassOver([&] { scene.frmMenu().Unload(); });
  scene.platform().endProcess();
  std::terminate();  // a backend whose end returned is broken beyond recovery
}

}  // namespace zumbelo

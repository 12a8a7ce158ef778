/*
 * Fills the scene's shape table and gives a window one of its shapes: size first, then the region
 * made from the table's record, then the picture. BuildRgnTable has to run before any region is
 * made, since the records start out zeroed. An index outside 0 to 5 is passed over by the size
 * step but throws from the region and picture steps, so ApplyShape throws on it with the window
 * unchanged.
 */
#include "shapes/rgn_proc.h"

#include <exception>
#include <stdexcept>

#include "app/form.h"
#include "app/scene.h"
#include "app/startup.h"
#include "shapes/frm_rgn_picture.h"
#include "shapes/rgn_data.h"

namespace zumbelo {

namespace {

const RgnShape& Record(Scene& scene, int index) {
  if (index < 0 || index >= kShapeCount) throw std::out_of_range("shape index");
  return scene.RgnTable[static_cast<std::size_t>(index)];
}

// The window cannot take its outline: tell the user, put the drag setting back and end.
[[noreturn]] void FailShaping(Scene& scene, const char* message) {
  scene.platform().messageBox(message, kProgramTitle);
  // The drag setting belongs to the system and outlives the process, so it has to go back before
  // the end.
  RestoreDragFullWindows(scene);
  scene.platform().endProcess();
  std::terminate();  // a backend whose end returned is broken beyond recovery
}

}  // namespace

void BuildRgnTable(Scene& scene) {
  auto& t = scene.RgnTable;
  FillRgnPaperSlip(t[shape::kPaperSlip]);
  FillRgnSmallHeart(t[shape::kSmallHeart]);
  FillRgnHeart(t[shape::kHeart]);
  FillRgnStar(t[shape::kStar]);
  FillRgnSmallStar(t[shape::kSmallStar]);
  FillRgnCharmTablet(t[shape::kCharmTablet]);
}

void ApplyRgnSize(Scene&, int index, Form& window) {
  // Sizes are in twips: at 15 a pixel the tablet's 495 by 915 is 33 by 61 pixels.
  float height;
  float width;
  switch (index) {
    case shape::kPaperSlip:
      height = 1680, width = 630;
      break;
    case shape::kSmallHeart:
    case shape::kSmallStar:
      height = 165, width = 165;
      break;
    case shape::kHeart:
    case shape::kStar:
      height = 300, width = 300;
      break;
    case shape::kCharmTablet:
      height = 915, width = 495;
      break;
    default:
      return;
  }
  window.SetHeight(height);
  window.SetWidth(width);
}

void ApplyRgnRegion(Scene& scene, int index, Form& window) {
  const RgnShape& record = Record(scene, index);
  const platform::XForm identity{};
  // Only the filled part of the record is passed: a dwSize of 32 and an nRgnSize of 48, three
  // rectangles, make 80 of its 352 bytes.
  const std::uint32_t bytes = record.nRgnSize + record.dwSize;
  platform::Platform& p = scene.platform();
  const platform::RegionHandle region =
      p.ExtCreateRegion(&identity, bytes, reinterpret_cast<const std::byte*>(&record));
  if (region == 0) FailShaping(scene, kRegionDataFailure);
  // On success the system owns the region, so the handle is neither kept nor deleted here.
  if (p.SetWindowRgn(window.hWnd(), region, 1) == 0) FailShaping(scene, kWindowRegionFailure);
}

void ApplyRgnPicture(Scene& scene, int index, Form& window) {
  // Called for its range check alone: a bad index throws before pPicture is asked.
  Record(scene, index);
  window.SetPicture(scene.frm_RGN_Picture().pPicture(index));
}

void ApplyShape(Scene& scene, int index, Form& window) {
  ApplyRgnSize(scene, index, window);
  ApplyRgnRegion(scene, index, window);
  ApplyRgnPicture(scene, index, window);
}

}  // namespace zumbelo

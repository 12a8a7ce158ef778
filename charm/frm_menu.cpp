#include "charm/frm_menu.h"

#include "app/numbers.h"
#include "app/scene.h"
#include "charm/frm_version.h"
#include "charm/popup_menu_tree.h"
#include "fortune/draw.h"
#include "fortune/frm_dish.h"
#include "fortune/slip_layout.h"
#include "fortune/utf.h"

namespace zumbelo {

namespace {

using platform::MenuItem;

const MenuItem* Find(const MenuItem& item, const std::string& name, int index) {
  if (item.name == name && item.index == index) return &item;
  for (const MenuItem& child : item.children)
    if (const MenuItem* found = Find(child, name, index)) return found;
  return nullptr;
}

}  // namespace

frmMenu::frmMenu(Scene& scene) : Form(scene, "frmMenu"), mpop_(PopupMenuTree()) {}

platform::WindowSpec frmMenu::Design() const {
  platform::WindowSpec props;
  props.design = {0, 0, 300, 300};
  return props;
}

const platform::MenuItem* frmMenu::FindItem(const std::string& name, int index) const {
  return Find(mpop_, name, index);
}

void frmMenu::PopupMenu(platform::NativeHandle beside) {
  LoadWindow();
  if (const MenuItem* picked = platform().popupMenu(mpop_, beside)) Click(*picked);
}

void frmMenu::Click(const platform::MenuItem& item) {
  if (item.name == "gogo") gogo_Click(static_cast<std::int16_t>(item.index));
  if (item.name == "mver") mver_Click();
  if (item.name == "mend") mend_Click();
}

void frmMenu::gogo_Click(std::int16_t index) {
  RunDraw(scene(), index);
}

void frmMenu::mver_Click() {
  scene().frm_Version().ShowModal();
}

// Closing the slip runs the shutdown, which ends the process; ending here covers a slip that was gone.
void frmMenu::mend_Click() {
  scene().frmDish().Unload();
  platform().endProcess();
}

// Writes the result top to bottom, one character a row, every row measured by the same glyph so the
// column stays centred and evenly spaced whatever it holds.
void frmMenu::PutChar(const std::u16string& szMOJI) {
  frmDish& slip = scene().frmDish();
  slip.SetAutoRedraw(true);
  slip.Cls();
  slip.Fortune.clear();
  const double py = platform().twipsPerPixelY();
  for (std::size_t i = 1; i <= szMOJI.size(); ++i) {
    slip.CurrentX = static_cast<float>(idiv(double{slip.Width()} - slip.TextWidth(slip::kMeasureGlyph), 2));
    slip.CurrentY =
        single(static_cast<double>(i - 1) * slip.TextHeight(slip::kMeasureGlyph) + slip::kColumnTopPx * py);
    const std::string character = Utf8FromUtf16Unit(szMOJI[i - 1]);
    slip.Print(character);
    slip.Fortune += character;
  }
}

}  // namespace zumbelo

#include "charm/frm_menu.h"

#include "app/scene.h"
#include "charm/frm_version.h"
#include "charm/popup_menu_tree.h"
#include "fortune/draw.h"
#include "fortune/frm_dish.h"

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

void frmMenu::PopupMenu() {
  LoadWindow();
  if (const MenuItem* picked = platform().popupMenu(mpop_)) Click(*picked);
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

}  // namespace zumbelo

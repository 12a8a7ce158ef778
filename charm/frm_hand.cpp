#include "charm/frm_hand.h"

#include "app/geometry.h"
#include "app/numbers.h"
#include "app/scene.h"
#include "charm/frm_menu.h"
#include "fortune/frm_dish.h"
#include "shapes/rgn_proc.h"

namespace zumbelo {

platform::WindowSpec frmHand::Design() const {
  platform::WindowSpec props;
  props.design = {0, 0, 495, 915};
  props.crosshairCursor = true;
  // A screen reader's user finds the charm as a button that asks what to divine.
  props.accessibleRole = platform::AccessibleRole::PushButton;
  props.accessibleName = "Zumbelo";
  props.accessibleDescription = "何を占うの？";
  return props;
}

// Stands two charm heights above the floor line, in the middle of the screen, above other windows.
void frmHand::Load() {
  ApplyShape(scene(), shape::kCharmTablet, *this);
  Move(CenteredLeft(scene(), Width()), single(FloorY(scene()) - 3.0 * Height()));
  SetTopmost(scene(), hWnd());
}

void frmHand::MouseDown(std::int16_t button) {
  Scene& s = scene();
  if (s.Busy) return;
  if (s.frmDish().Visible()) s.frmDish().Hide();
  if (button != platform::mouse::kLeft) {
    s.frmMenu().PopupMenu();
    return;
  }
  platform().doEvents();
  DragWindow(s, *this, button);
}

void frmHand::OpenMenuFromKeyboard() {
  Scene& s = scene();
  if (s.Busy || !IsLoaded()) return;
  if (s.frmDish().Visible()) s.frmDish().Hide();
  s.frmMenu().PopupMenu(hWnd());
}

// The charm is the user's only handle on the program: closing it from the desktop ends the program the
// ordinary way, rather than leaving it running with nothing to press.
void frmHand::CloseRequested() {
  scene().frmMenu().mend_Click();
}

}  // namespace zumbelo

#include "fortune/frm_dish.h"

#include "app/startup.h"
#include "fortune/slip_layout.h"

namespace zumbelo {

frmDish::frmDish(Scene& scene) : Form(scene, "frmDish"), Label1(slip::TitleLabelDesign()) {}

platform::WindowSpec frmDish::Design() const {
  platform::WindowSpec props;
  props.design = {0, 0, 630, 1680};
  props.font = slip::TextFont();
  // It rises a pixel every 2 ms from the moment it is shown: a window manager still framing it would
  // swallow the first steps.
  props.unmanaged = true;
  // Read out when it comes to rest, and gone from the accessibility tree when a press puts it away.
  props.accessibleRole = platform::AccessibleRole::Notification;
  return props;
}

void frmDish::CreateControls(platform::NativeWindow& window) {
  // Text written while the slip is hidden must be there when it rises.
  window.setAutoRedraw(true);
  window.addLine(slip::RuleDesign());
  Label1.Attach(window);
}

void frmDish::Load() {
  RunStartup(scene());
}

void frmDish::QueryUnload() {
  RunShutdown(scene());
}

}  // namespace zumbelo

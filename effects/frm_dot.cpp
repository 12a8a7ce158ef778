#include "effects/frm_dot.h"

#include "app/scene.h"
#include "charm/frm_menu.h"

namespace zumbelo {

// A spark takes no input, so clicks go through the burst to whatever lies below.
platform::WindowSpec frmDot::Design() const {
  platform::WindowSpec props;
  props.design = {0, 0, 90, 90};
  props.enabled = false;
  props.unmanaged = true;
  return props;
}

// A spark closed from the desktop would come back at the burst's next frame as a plain square window: the
// program ends instead, as it does when the bean or the charm is closed.
void frmDot::CloseRequested() {
  scene().frmMenu().mend_Click();
}

}  // namespace zumbelo

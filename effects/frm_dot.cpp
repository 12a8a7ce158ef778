#include "effects/frm_dot.h"

namespace zumbelo {

// A spark takes no input, so clicks go through the burst to whatever lies below.
platform::WindowSpec frmDot::Design() const {
  platform::WindowSpec props;
  props.design = {0, 0, 90, 90};
  props.enabled = false;
  return props;
}

}  // namespace zumbelo

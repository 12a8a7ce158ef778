/*
 * Hands out the built-in shape pictures through a form, which it loads before passing the index
 * on.
 */
#include "shapes/frm_rgn_picture.h"

#include "shapes/pictures/pictures.h"

namespace zumbelo {

platform::WindowSpec frm_RGN_Picture::Design() const {
  platform::WindowSpec props;
  props.design = {0, 0, 300, 300};
  return props;
}

const platform::Picture& frm_RGN_Picture::pPicture(int index) {
  LoadWindow();
  return ShapePicture(index);
}

}  // namespace zumbelo

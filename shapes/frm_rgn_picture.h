// The hidden picture library: the image control array pPicture(0..5), one picture per shape.
#pragma once

#include "app/form.h"

namespace zumbelo {

class frm_RGN_Picture : public Form {
 public:
  explicit frm_RGN_Picture(Scene& scene) : Form(scene, "frm_RGN_Picture") {}

  // The picture held by pPicture(index); loads the library on first use.
  const platform::Picture& pPicture(int index);

 protected:
  platform::WindowSpec Design() const override;
};

}  // namespace zumbelo

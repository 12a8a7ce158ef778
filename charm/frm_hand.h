// The charm: a wooden tablet the user drags with the left button and opens the menu from with any other.
#pragma once

#include "app/form.h"

namespace zumbelo {

class frmHand : public Form {
 public:
  explicit frmHand(Scene& scene) : Form(scene, "frmHand") {}

  // What a right press does, for someone without a mouse: the slip put away and the menu opened beside
  // the charm, the keyboard in it.
  void OpenMenuFromKeyboard();

 protected:
  platform::WindowSpec Design() const override;
  void Load() override;
  void MouseDown(std::int16_t button) override;
  void CloseRequested() override;
  void DefaultAction() override { OpenMenuFromKeyboard(); }
};

}  // namespace zumbelo

// One spark of the fireworks: a tiny disabled window that takes no input.
#pragma once

#include <cstdint>
#include <string>

#include "app/form.h"

namespace zumbelo {

class frmDot : public Form {
 public:
  frmDot(Scene& scene, std::string name) : Form(scene, std::move(name)) {}

  // Fields, in their declared order.
  double StX = 0;
  double StY = 0;
  double X = 0;
  double Y = 0;
  double T = 0;
  double Spd = 0;
  bool Flag = false;
  std::int32_t Angle = 0;
  std::int32_t Color = 0;
  std::int32_t ColMSpd = 0;

 protected:
  platform::WindowSpec Design() const override;
  void CloseRequested() override;
};

}  // namespace zumbelo

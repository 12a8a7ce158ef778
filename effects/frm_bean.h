// The bean that drops from under the charm, falls to the floor line and bounces, driven by its timer.
#pragma once

#include <cstdint>
#include <string>

#include "app/controls.h"
#include "app/form.h"

namespace zumbelo {

class frmBean : public Form {
 public:
  frmBean(Scene& scene, std::string name);

  // Motion fields, in their declared order.
  bool kororo = false;
  float yVeloc = 0;
  std::int32_t xPos = 0;
  std::int32_t yPos = 0;
  std::int32_t bound = 0;
  float xVelocInit = 0;
  float ixVelocInit = 0;
  std::int32_t yMax = 0;

  Timer Timer1;

  // One tick of Timer1.
  void Timer1_Timer();

 protected:
  platform::WindowSpec Design() const override;
  void CreateControls(platform::NativeWindow& window) override { Timer1.Attach(window); }
  void DestroyControls() override { Timer1.Detach(); }
  void Load() override;
  void CloseRequested() override;
};

}  // namespace zumbelo

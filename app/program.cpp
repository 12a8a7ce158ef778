#include "app/program.h"

#include "fortune/frm_dish.h"

namespace zumbelo {

// The program begins by loading the slip; its Load handler runs the whole startup.
void Program::onStart() {
  scene_.frmDish().LoadWindow();
}

// Closing the slip runs the shutdown, which ends the process.
void Program::onQuitRequest() {
  scene_.frmDish().Unload();
}

}  // namespace zumbelo

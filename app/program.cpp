#include "app/program.h"

#include "charm/frm_hand.h"
#include "fortune/frm_dish.h"

namespace zumbelo {

// The program begins by loading the slip; its Load handler runs the whole startup.
void Program::onStart() {
  scene_.frmDish().LoadWindow();
}

// Closing the slip runs the shutdown, which ends the process. A request that comes before the startup
// (a signal as the program starts) finds nothing to put back and simply ends it.
void Program::onQuitRequest() {
  if (!scene_.frmDish().IsLoaded()) scene_.platform().endProcess();
  scene_.frmDish().Unload();
}

// Asked for from the keyboard (another start of the program, a desktop shortcut): the menu opens beside
// the charm as its accessible press opens it; before the startup has shown the charm there is none.
void Program::onMenuRequest() {
  if (scene_.frmHand().IsLoaded()) scene_.frmHand().OpenMenuFromKeyboard();
}

}  // namespace zumbelo

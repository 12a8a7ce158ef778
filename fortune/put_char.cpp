#include <string>

#include "app/numbers.h"
#include "app/scene.h"
#include "charm/frm_menu.h"
#include "fortune/frm_dish.h"
#include "fortune/slip_layout.h"
#include "fortune/utf.h"

namespace zumbelo {

// Writes the result top to bottom, one character a row, every row measured by the same glyph so the
// column stays centred and evenly spaced whatever it holds.
void frmMenu::PutChar(const std::u16string& szMOJI) {
  frmDish& slip = scene().frmDish();
  slip.SetAutoRedraw(true);
  slip.Cls();
  const double py = platform().twipsPerPixelY();
  for (std::size_t i = 1; i <= szMOJI.size(); ++i) {
    slip.CurrentX = static_cast<float>(idiv(double{slip.Width()} - slip.TextWidth(slip::kMeasureGlyph), 2));
    slip.CurrentY =
        single(static_cast<double>(i - 1) * slip.TextHeight(slip::kMeasureGlyph) + slip::kColumnTopPx * py);
    slip.Print(Utf8FromUtf16Unit(szMOJI[i - 1]));
  }
}

}  // namespace zumbelo

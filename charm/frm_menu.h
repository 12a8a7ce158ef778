// The hidden holder of the popup menu, and of PutChar, which writes a result on the slip.
#pragma once

#include <cstdint>
#include <string>

#include "app/form.h"

namespace zumbelo {

class frmMenu : public Form {
 public:
  explicit frmMenu(Scene& scene);

  // The menu tree; its root is never displayed, its items form the popup.
  const platform::MenuItem& mpop() const { return mpop_; }
  // The item of an indexed array, or of a plain name with index -1; nullptr when there is none.
  const platform::MenuItem* FindItem(const std::string& name, int index) const;

  // Shows the items of mpop at the mouse pointer, or beside a window (`beside`) with the keyboard in
  // the menu, and runs the command picked.
  void PopupMenu(platform::NativeHandle beside = 0);
  // Runs the click handler of a menu item.
  void Click(const platform::MenuItem& item);

  void gogo_Click(std::int16_t index);
  void mver_Click();
  void mend_Click();

  // Writes szMOJI on the slip as a vertical column, one UTF-16 unit per row.
  void PutChar(const std::u16string& szMOJI);

 protected:
  platform::WindowSpec Design() const override;

 private:
  platform::MenuItem mpop_;
};

}  // namespace zumbelo

// The fortune slip, and the program's startup window: its Load handler runs the startup sequence and its
// QueryUnload handler the shutdown.
#pragma once

#include <string>

#include "app/controls.h"
#include "app/form.h"

namespace zumbelo {

class frmDish : public Form {
 public:
  explicit frmDish(Scene& scene);

  Label Label1;         // the title
  std::string Fortune;  // the result PutChar wrote last, UTF-8: what the slip tells a screen reader

 protected:
  platform::WindowSpec Design() const override;
  void CreateControls(platform::NativeWindow& window) override;
  void DestroyControls() override { Label1.Detach(); }
  void Load() override;
  void QueryUnload() override;
};

}  // namespace zumbelo

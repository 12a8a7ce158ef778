// The version dialog: the program's icon, name and version, an etched rule and a notice of its maker.
#pragma once

#include "app/controls.h"
#include "app/form.h"

namespace zumbelo {

class frm_Version : public Form {
 public:
  explicit frm_Version(Scene& scene);

  void Command1_Click();

  Label Label3;    // "Zumbelo"
  Label Label2_1;  // "Version 1.0.0"
  Label Label1;    // the maker's notice

 protected:
  platform::WindowSpec Design() const override;
  void CreateControls(platform::NativeWindow& window) override;
  void DestroyControls() override;
};

}  // namespace zumbelo

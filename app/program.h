// The program on a platform: loads the startup window when the event loop starts and closes it when the
// desktop asks the program to end.
#pragma once

#include "app/scene.h"
#include "platform/platform.h"

namespace zumbelo {

class Program : public platform::ApplicationEvents {
 public:
  explicit Program(platform::Platform& platform) : scene_(platform) {}

  void onStart() override;
  void onQuitRequest() override;
  void onMenuRequest() override;

  Scene& scene() { return scene_; }

 private:
  Scene scene_;
};

}  // namespace zumbelo

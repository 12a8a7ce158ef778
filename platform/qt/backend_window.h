// What the system calls need of any window of the backend, borderless or dialog.
#pragma once

#include <vector>

#include "platform/toolkit.h"
#include "platform/win32_api.h"

namespace zumbelo::platform::qt {

class SceneWindow;

class BackendWindow : public NativeWindow {
 public:
  virtual WindowEvents& events() const = 0;
  virtual void makeTopmost() = 0;
  // Cuts the window to the union of the rectangles (pixels); no rectangles hide the whole window.
  virtual void setOutline(const std::vector<Rect32>& rects) = 0;
  virtual void clearOutline() = 0;
  // The borderless window this is, which the system's move loop can move; nothing for a dialog.
  virtual SceneWindow* scene() { return nullptr; }
};

}  // namespace zumbelo::platform::qt

// The scene: the default instance of every window kind, the explicit bean and spark instances, and the
// few global values that tie them together. It lives for the whole run and is reached only from the UI
// thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "app/collection.h"
#include "platform/platform.h"
#include "shapes/rgn_shape.h"

namespace zumbelo {

class frmDish;
class frmHand;
class frmMenu;
class frm_Version;
class frm_RGN_Picture;
class frmBean;
class frmDot;

inline constexpr int kDotCount = 20;

class Scene {
 public:
  explicit Scene(platform::Platform& platform);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  platform::Platform& platform() const { return platform_; }

  // Default instances, created on first mention (a window loads only on its first use).
  zumbelo::frmDish& frmDish();
  zumbelo::frmHand& frmHand();
  zumbelo::frmMenu& frmMenu();
  zumbelo::frm_Version& frm_Version();
  zumbelo::frm_RGN_Picture& frm_RGN_Picture();
  zumbelo::frmBean& frmBean();

  // Global state.
  bool Busy = false;
  std::int32_t Category = 0;
  // Created empty on its first use; released at shutdown.
  Collection<zumbelo::frmBean>& Beans();
  void ReleaseBeans();
  bool HasBeans() const { return beans_ != nullptr; }
  std::array<std::unique_ptr<zumbelo::frmDot>, kDotCount> Dots;
  std::int32_t SavedDragFullWindows = 0;

  // The shape table, filled once at startup.
  RgnShapeTable RgnTable{};

 private:
  platform::Platform& platform_;
  std::unique_ptr<zumbelo::frmDish> dish_;
  std::unique_ptr<zumbelo::frmHand> hand_;
  std::unique_ptr<zumbelo::frmMenu> menu_;
  std::unique_ptr<zumbelo::frm_Version> version_;
  std::unique_ptr<zumbelo::frm_RGN_Picture> pictures_;
  std::unique_ptr<zumbelo::frmBean> bean_;
  std::unique_ptr<Collection<zumbelo::frmBean>> beans_;
};

}  // namespace zumbelo

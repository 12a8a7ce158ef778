/*
 * Accessors build an instance when its pointer is empty and return that same object on later
 * calls, so even asking for a form just to unload it creates the object. Each instance keeps its
 * address until the destructor or, for the collection, ReleaseBeans.
 */
#include "app/scene.h"

#include "charm/frm_hand.h"
#include "charm/frm_menu.h"
#include "charm/frm_version.h"
#include "effects/frm_bean.h"
#include "effects/frm_dot.h"
#include "fortune/frm_dish.h"
#include "shapes/frm_rgn_picture.h"

namespace zumbelo {

namespace {
template <typename T>
T& Mention(std::unique_ptr<T>& instance, Scene& scene) {
  if (!instance) instance = std::make_unique<T>(scene);
  return *instance;
}
}  // namespace

Scene::Scene(platform::Platform& platform) : platform_(platform) {}

// Windows go before the platform they live on; the sparks and beans first, as at shutdown.
Scene::~Scene() {
  // Left to member destruction, Dots would go last, as it is declared before the private pointers.
  for (auto& dot : Dots) dot.reset();
  beans_.reset();
  bean_.reset();
  pictures_.reset();
  version_.reset();
  menu_.reset();
  hand_.reset();
  dish_.reset();
}

zumbelo::frmDish& Scene::frmDish() {
  return Mention(dish_, *this);
}
zumbelo::frmHand& Scene::frmHand() {
  return Mention(hand_, *this);
}
zumbelo::frmMenu& Scene::frmMenu() {
  return Mention(menu_, *this);
}
zumbelo::frm_Version& Scene::frm_Version() {
  return Mention(version_, *this);
}
zumbelo::frm_RGN_Picture& Scene::frm_RGN_Picture() {
  return Mention(pictures_, *this);
}

zumbelo::frmBean& Scene::frmBean() {
  // Built here because Mention passes only the scene, and this constructor also takes a name.
  if (!bean_) bean_ = std::make_unique<zumbelo::frmBean>(*this, "frmBean");
  return *bean_;
}

void Scene::ReleaseBeans() {
  // Destroys the members too; a later Beans() call starts a new, empty collection.
  beans_.reset();
}

Collection<zumbelo::frmBean>& Scene::Beans() {
  if (!beans_) beans_ = std::make_unique<Collection<zumbelo::frmBean>>();
  return *beans_;
}

}  // namespace zumbelo

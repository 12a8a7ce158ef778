/*
 * Adds windows that have no QObject to Qt's accessibility tree by supplying its own interface for
 * the application object. An AccessibleWindow decides from its shown and named flags whether it
 * belongs in the tree, AccessibleScene keeps the list of those that do and sends the events, and
 * SceneApplication reads that list when a client asks for children. The parts meet through
 * AccessibleScene::find(), so without a scene the windows stay out of the tree and the root
 * answers with Qt's children alone.
 */
#include "platform/qt/accessible_scene.h"

#include <QAccessibleApplication>
#include <QCoreApplication>
#include <algorithm>
#include <utility>

namespace zumbelo::platform::qt {

namespace {

constexpr char kObjectName[] = "zumbelo-accessible-scene";

// The application's root: Qt's own children (its top-level windows), then the scene's windows.
class SceneApplication final : public QAccessibleApplication {
 public:
  int childCount() const override { return QAccessibleApplication::childCount() + sceneCount(); }

  // Must stay the inverse of indexOfChild(): both number Qt's children first and the scene's
  // windows after them.
  QAccessibleInterface* child(int index) const override;

  int indexOfChild(const QAccessibleInterface* child) const override;

 private:
  static int sceneCount() {
    const AccessibleScene* scene = AccessibleScene::find();
    return scene != nullptr ? static_cast<int>(scene->exposed().size()) : 0;
  }
};

// A factory is asked about objects of every kind. Giving nullptr for all but the application
// object lets Qt go on to its other factories.
QAccessibleInterface* ApplicationWithScene(const QString&, QObject* object) {
  return object != nullptr && object == QCoreApplication::instance() ? new SceneApplication : nullptr;
}

// Qt caches the interface it makes for an object, so the factory runs only on the first query or
// after the cached root was deleted.
QAccessibleInterface* Root() {
  return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
}

// The event is built from the interface, because these windows have no QObject that could stand
// for them.
void Tell(QAccessibleInterface* iface, QAccessible::Event what) {
  QAccessibleEvent event(iface, what);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

// One window of the scene, without a QObject of its own.
class AccessibleSceneWindow final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  AccessibleSceneWindow(AccessibleRole role, QString name, QString description,
                        AccessibleWindowSource& source)
      : role_(role), name_(std::move(name)), description_(std::move(description)), source_(&source) {}

  // After this the object answers as invalid, with an empty rectangle, and a press does nothing,
  // so the window behind it may go away.
  void cutOff() { source_ = nullptr; }
  void setName(const QString& name) { name_ = name; }

  bool isValid() const override { return source_ != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return nullptr; }
  QAccessibleInterface* parent() const override { return Root(); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        return name_;
      case QAccessible::Description:
        return description_;
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return source_ != nullptr ? source_->screenRect() : QRect(); }
  QAccessible::Role role() const override {
    return role_ == AccessibleRole::PushButton ? QAccessible::Button : QAccessible::Notification;
  }
  QAccessible::State state() const override { return {}; }

  // Only a push button hands out the action interface; for a notification a client gets nullptr
  // and so finds no action.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface && role_ == AccessibleRole::PushButton)
      return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  // Any other action name is ignored, as is a press once cutOff() has run.
  void doAction(const QString& action) override {
    if (action == pressAction() && source_ != nullptr) source_->press();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  AccessibleRole role_;
  QString name_;
  QString description_;
  AccessibleWindowSource* source_;
};

// With 2 children of Qt's and 3 exposed windows, indexes 0 and 1 go to Qt, 2 to 4 give
// exposed()[0] to [2], and 5 gives nullptr.
QAccessibleInterface* SceneApplication::child(int index) const {
  const int own = QAccessibleApplication::childCount();
  if (index < own) return QAccessibleApplication::child(index);
  const AccessibleScene* scene = AccessibleScene::find();
  if (scene == nullptr || index < 0 || index - own >= sceneCount()) return nullptr;
  return scene->exposed()[static_cast<std::size_t>(index - own)];
}

// The scene's windows are looked up first; whatever is not among them is left to Qt, which knows
// only its own children. The cast makes both sides pointers to the same base, as the window class
// has two.
int SceneApplication::indexOfChild(const QAccessibleInterface* child) const {
  if (const AccessibleScene* scene = AccessibleScene::find()) {
    const auto& exposed = scene->exposed();
    const auto it = std::find_if(exposed.begin(), exposed.end(), [child](const AccessibleSceneWindow* w) {
      return static_cast<const QAccessibleInterface*>(w) == child;
    });
    if (it != exposed.end())
      return QAccessibleApplication::childCount() + static_cast<int>(it - exposed.begin());
  }
  return QAccessibleApplication::indexOfChild(child);
}

// The name must be set for find() to work, and the factory must be in place before the old root is
// deleted, or the next query would bring back Qt's plain one.
AccessibleScene::AccessibleScene() : QObject(QCoreApplication::instance()) {
  setObjectName(QString::fromLatin1(kObjectName));
  QAccessible::installFactory(ApplicationWithScene);
  // A root asked for before the factory came is Qt's plain one: ours replaces it.
  if (QAccessibleInterface* root = Root();
      root != nullptr && dynamic_cast<SceneApplication*>(root) == nullptr) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(root));
  }
}

// The factory goes first, so that no new root of ours is made. The list is emptied before the
// events are sent, so a client that reacts by counting children no longer finds these windows. The
// interfaces themselves are not deleted here: each AccessibleWindow does that for its own.
AccessibleScene::~AccessibleScene() {
  QAccessible::removeFactory(ApplicationWithScene);
  for (AccessibleSceneWindow* window : std::exchange(exposed_, {}))
    Tell(window, QAccessible::ObjectDestroyed);
  // The next root is Qt's plain one again.
  if (QAccessibleInterface* root = Root(); dynamic_cast<SceneApplication*>(root) != nullptr)
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(root));
}

// The cast rejects another child that merely has the same object name.
AccessibleScene* AccessibleScene::find() {
  QObject* app = QCoreApplication::instance();
  if (app == nullptr) return nullptr;
  return dynamic_cast<AccessibleScene*>(
      app->findChild<QObject*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly));
}

// Exposing a window twice is harmless: the second call sends no event. The window is in the list
// before the events go out, so a client that reacts to them can already find its index.
void AccessibleScene::expose(AccessibleSceneWindow& window) {
  if (std::find(exposed_.begin(), exposed_.end(), &window) != exposed_.end()) return;
  exposed_.push_back(&window);
  Tell(&window, QAccessible::ObjectCreated);
  Tell(&window, QAccessible::ObjectShow);
}

// The hide event goes out while the window still has its place in the tree, the destroyed event
// after it has lost it. A window that is not in the list is left alone.
void AccessibleScene::withdraw(AccessibleSceneWindow& window) {
  const auto it = std::find(exposed_.begin(), exposed_.end(), &window);
  if (it == exposed_.end()) return;
  Tell(&window, QAccessible::ObjectHide);
  exposed_.erase(it);
  Tell(&window, QAccessible::ObjectDestroyed);
}

// A notification drops the `name` argument and starts unnamed, so it stays out of the tree until
// announce() gives it a text. A push button is named from the start.
AccessibleWindow::AccessibleWindow(AccessibleRole role, const std::string& name,
                                   const std::string& description, AccessibleWindowSource& source)
    : interface_(new AccessibleSceneWindow(
          role, role == AccessibleRole::PushButton ? QString::fromStdString(name) : QString(),
          QString::fromStdString(description), source)),
      id_(QAccessible::registerAccessibleInterface(interface_)),
      named_(role == AccessibleRole::PushButton) {}

// The order matters: the withdrawal sends events about the interface and needs it whole, the cut
// drops the source, and only then does the registry delete the object.
AccessibleWindow::~AccessibleWindow() {
  if (AccessibleScene* scene = AccessibleScene::find()) scene->withdraw(*interface_);
  interface_->cutOff();
  QAccessible::deleteAccessibleInterface(id_);
}

void AccessibleWindow::setShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  // A notification says nothing from the moment it hides until it is told anew.
  if (!shown && interface_->role() == QAccessible::Notification) named_ = false;
  update();
}

// Text told while the window is hidden is dropped, so setShown(true) has to come first. The first
// text after showing brings the window into the tree, whose events announce it; a later one finds
// it there already and needs the name change event.
void AccessibleWindow::announce(const QString& text) {
  if (interface_->role() != QAccessible::Notification || !shown_) return;
  const bool wasNamed = named_;
  interface_->setName(text);
  named_ = true;
  if (wasNamed) Tell(interface_, QAccessible::NameChanged);
  update();
}

// May be called after any change of the two flags, since expose() and withdraw() do nothing when
// the tree already agrees.
void AccessibleWindow::update() {
  AccessibleScene* scene = AccessibleScene::find();
  if (scene == nullptr) return;
  if (shown_ && named_) {
    scene->expose(*interface_);
  } else {
    scene->withdraw(*interface_);
  }
}

}  // namespace zumbelo::platform::qt

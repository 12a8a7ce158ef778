// The scene's borderless windows as assistive technology (AT-SPI, through Qt's bridge) finds them. Qt
// never sees those X windows, so its accessibility tree would hold none of them: each accessible one
// is an object of its own, a child of the application's root beside Qt's own windows.
//
// Implemented:
// - the application's root is Qt's, with the scene's exposed windows after Qt's children (a factory
//   for the application object, installed before anything asks for it; one asked for earlier is
//   replaced)
// - a push button: its name, description, place on the screen and one action, "Press", its default,
//   which reaches the core once control is back in the event loop (never inside the bridge's call)
// - a notification: its name, the text it was told last
// - a window joins the tree as it shows (children-changed, then showing) and leaves it as it hides;
//   a notification told anew while in the tree changes its name (name-changed)
#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

#include "platform/toolkit.h"

namespace zumbelo::platform::qt {

class AccessibleSceneWindow;

// The windows of the scene that are in the tree now, in the order they joined it. One lives as a child
// of the application object for as long as the platform does.
class AccessibleScene final : public QObject {
 public:
  AccessibleScene();
  ~AccessibleScene() override;
  AccessibleScene(const AccessibleScene&) = delete;
  AccessibleScene& operator=(const AccessibleScene&) = delete;

  // The one of the running application, or nullptr.
  static AccessibleScene* find();

  const std::vector<AccessibleSceneWindow*>& exposed() const { return exposed_; }
  void expose(AccessibleSceneWindow& window);
  void withdraw(AccessibleSceneWindow& window);

 private:
  std::vector<AccessibleSceneWindow*> exposed_;
};

// What the accessible object asks of its window.
struct AccessibleWindowSource {
  virtual ~AccessibleWindowSource() = default;
  virtual QRect screenRect() const = 0;  // in the screen's pixels, as X places the window
  virtual void press() = 0;              // the default action; may run nested loops, so queue it
};

// A window's accessible object. Qt's registry owns the interface; this handle shares its life with the
// window and withdraws it first.
class AccessibleWindow {
 public:
  AccessibleWindow(AccessibleRole role, const std::string& name, const std::string& description,
                   AccessibleWindowSource& source);
  ~AccessibleWindow();
  AccessibleWindow(const AccessibleWindow&) = delete;
  AccessibleWindow& operator=(const AccessibleWindow&) = delete;

  // The window shows or hides.
  void setShown(bool shown);
  // A notification says this now.
  void announce(const QString& text);

 private:
  void update();

  AccessibleSceneWindow* interface_ = nullptr;
  QAccessible::Id id_ = 0;
  bool shown_ = false;
  bool named_ = false;  // a push button always; a notification once told, until it hides
};

}  // namespace zumbelo::platform::qt

// A borderless window of the scene as a Wayland layer surface (layer-shell), for a compositor that
// offers it: on the overlay layer, above every window and in no taskbar; anchored to its output's
// bottom-left corner and placed by margins from the bottom-left of the area panels leave free (the
// compositor keeps a surface with no exclusive zone of its own inside that area), so the floor is where
// the compositor says; cut to its outline by its input region, its pixels outside it transparent; no
// keyboard. Qt draws it at its output's scale, fractional ones included.
//
// The compositor cannot be asked to move a layer surface: the program moves it itself, and the press's
// implicit grab keeps the pointer's motion coming to it while the button is down.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <functional>
#include <memory>
#include <optional>

class QScreen;

namespace zumbelo::platform::qt {

struct LayerInput {
  // A button went down (1 left, 2 middle, 3 right); `at`: where, logical pixels of the scene's frame.
  std::function<void(int button, QPoint at)> pressed;
};

class LayerSurface {
 public:
  virtual ~LayerSurface() = default;

  // `rect`: where it stands, in logical pixels of the frame whose `usable` rectangle is the area the
  // panels leave free of its output `screen`. A surface stays on one output: on another it is made anew.
  virtual void setGeometry(const QRect& rect, const QRect& usable, QScreen* screen) = 0;
  virtual QScreen* output() const = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual bool visible() const = 0;
  // What it shows, drawn at the output's scale.
  virtual void setPicture(QImage picture) = 0;
  // The outline input reaches (window pixels; an empty one takes none), or none: all of it.
  virtual void setOutline(std::optional<QRegion> outline) = 0;
  // The pointer as the surface last heard of it, in the frame's logical pixels, and whether the left
  // button is down: what the program's own move follows.
  virtual QPoint pointer() const = 0;
  virtual bool leftButtonDown() const = 0;
};

// `scope`: names the surface for the compositor's rules. None in a build without LayerShellQt.
std::unique_ptr<LayerSurface> MakeLayerSurface(const QString& scope, LayerInput input);

}  // namespace zumbelo::platform::qt

#include "platform/qt/layer_surface.h"

#include <LayerShellQt/window.h>

#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QSurfaceFormat>
#include <utility>

namespace zumbelo::platform::qt {

namespace {

int XButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return 1;
    case Qt::MiddleButton:
      return 2;
    case Qt::RightButton:
      return 3;
    default:
      return 0;
  }
}

class Surface final : public QRasterWindow {
 public:
  Surface(const QString& scope, LayerInput input) : input_(std::move(input)) {
    setFlag(Qt::FramelessWindowHint);
    QSurfaceFormat format = requestedFormat();
    format.setAlphaBufferSize(8);
    setFormat(format);
    layer_ = LayerShellQt::Window::get(this);
    layer_->setLayer(LayerShellQt::Window::LayerOverlay);
    layer_->setAnchors(LayerShellQt::Window::Anchors(LayerShellQt::Window::AnchorBottom) |
                       LayerShellQt::Window::AnchorLeft);
    // Zero: it reserves nothing, and stays inside what the panels leave free.
    layer_->setExclusiveZone(0);
    layer_->setKeyboardInteractivity(LayerShellQt::Window::KeyboardInteractivityNone);
    layer_->setScope(scope);
    // Shown again, it comes back where it was, not on the compositor's choice of output.
    layer_->setCloseOnDismissed(false);
  }

  void place(const QRect& rect, const QRect& usable) {
    const QMargins margins(rect.left() - usable.left(), 0, 0,
                           (usable.top() + usable.height()) - (rect.top() + rect.height()));
    if (size() != rect.size()) resize(rect.size());
    if (layer_->margins() != margins) {
      layer_->setMargins(margins);
      update();  // the margins take effect with the surface's next commit, which a paint makes
    }
  }

  void setPicture(QImage picture) {
    picture_ = std::move(picture);
    update();
  }

  // Where the pointer is on the output. While a button is down, compositors differ in what its motion
  // is measured from: the surface where it now stands (KWin), or where it stood at the press (sway, which
  // keeps a pressed surface's coordinates for the press's sake). The program moves the surface after the
  // pointer, so the pointer stays near where it took hold of the surface: the reading that keeps it
  // there is the one the compositor meant.
  QPoint pointerAt(QPointF at) const {
    const QPoint local = at.toPoint();
    if (!leftDown_) return origin_ + local;
    const QPoint fromNow = origin_ + local;
    const QPoint fromPress = pressOrigin_ + local;
    const QPoint heldAt = origin_ + pressLocal_;
    return (fromNow - heldAt).manhattanLength() <= (fromPress - heldAt).manhattanLength() ? fromNow
                                                                                          : fromPress;
  }
  void setOrigin(QPoint origin) { origin_ = origin; }
  QPoint pointer() const { return pointer_; }
  bool leftDown() const { return leftDown_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(), size()), Qt::transparent);
    if (!picture_.isNull()) painter.drawImage(QRect(QPoint(), size()), picture_);
  }
  void mousePressEvent(QMouseEvent* event) override {
    pointer_ = pointerAt(event->position());
    if (event->button() == Qt::LeftButton) {
      leftDown_ = true;
      pressOrigin_ = origin_;
      pressLocal_ = event->position().toPoint();
    }
    if (const int button = XButton(event->button()); button != 0 && input_.pressed)
      input_.pressed(button, pointer_);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    pointer_ = pointerAt(event->position());
    if (event->button() == Qt::LeftButton) leftDown_ = false;
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    leftDown_ = (event->buttons() & Qt::LeftButton) != 0;
    pointer_ = pointerAt(event->position());
  }

 private:
  LayerInput input_;
  LayerShellQt::Window* layer_ = nullptr;  // the window's, which owns it
  QImage picture_;
  QPoint origin_;
  QPoint pressOrigin_;  // where the surface stood at the left press, and where the pointer was on it
  QPoint pressLocal_;
  QPoint pointer_;
  bool leftDown_ = false;
};

class LayerShellSurface final : public LayerSurface {
 public:
  LayerShellSurface(const QString& scope, LayerInput input) : surface_(scope, std::move(input)) {}

  void setGeometry(const QRect& rect, const QRect& usable, QScreen* screen) override {
    surface_.setOrigin(rect.topLeft());
    if (screen != nullptr && output_ != screen) {
      // The compositor keeps a layer surface on the output it was made for.
      output_ = screen;
      const bool shown = surface_.isVisible();
      if (shown) surface_.hide();
      surface_.setScreen(screen);
      surface_.place(rect, usable);
      if (shown) surface_.show();
      return;
    }
    surface_.place(rect, usable);
  }
  // The output it was made for: Qt moves a window's screen to whichever output its surface entered last.
  QScreen* output() const override { return output_; }
  void show() override { surface_.show(); }
  void hide() override { surface_.hide(); }
  bool visible() const override { return surface_.isVisible(); }
  void setPicture(QImage picture) override { surface_.setPicture(std::move(picture)); }
  void setOutline(std::optional<QRegion> outline) override {
    if (!outline) {
      surface_.setMask(QRegion());
      return;
    }
    // An empty mask is no mask at all to Qt: a rectangle outside the surface takes no input.
    surface_.setMask(outline->isEmpty() ? QRegion(-1, -1, 1, 1) : *outline);
  }
  QPoint pointer() const override { return surface_.pointer(); }
  bool leftButtonDown() const override { return surface_.leftDown(); }

 private:
  Surface surface_;
  QScreen* output_ = nullptr;
};

}  // namespace

std::unique_ptr<LayerSurface> MakeLayerSurface(const QString& scope, LayerInput input) {
  return std::make_unique<LayerShellSurface>(scope, std::move(input));
}

}  // namespace zumbelo::platform::qt

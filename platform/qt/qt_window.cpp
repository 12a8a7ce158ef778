#include "platform/qt/qt_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QWindow>

#include "platform/qt/fonts.h"
#include "platform/qt/label_layout.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/window_class.h"

namespace zumbelo::platform::qt {

namespace {

std::int16_t ButtonCode(int xButton) {
  switch (xButton) {
    case 1:
      return mouse::kLeft;
    case 2:
      return mouse::kMiddle;
    case 3:
      return mouse::kRight;
    default:
      return 0;  // the wheel's steps and the side buttons
  }
}

x11::Rect ToX(const QRect& r) {
  return {r.x(), r.y(), r.width(), r.height()};
}

QRect ToQRect(const Rect32& r) {
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QColor SystemColor(QPalette::ColorRole role) {
  return QGuiApplication::palette().color(role);
}

// The one place where what the desktop does decides how a borderless window is made.
x11::WindowOptions OptionsFor(const WindowSpec& props, QtPlatform& platform) {
  const x11::DesktopBehaviour& desktop = platform.x11().behaviour();
  return {.instance = platform.windowInstance(),
          .className = kWindowClassName,
          .role = props.name,
          .title = props.caption.empty() ? std::string("Zumbelo") : props.caption,
          .overrideRedirect = props.unmanaged || desktop.placeWindowsOurselves,
          .takesInput = props.enabled,
          .transparentOutside = desktop.transparentOutside,
          .crosshairCursor = props.crosshairCursor,
          .icon = platform.iconProperty()};
}

// The dialog's widget: it paints and forwards what the core hears about. Qt deletes it later than its
// window, which it then no longer reaches.
class DialogWidget final : public QDialog {
 public:
  explicit DialogWidget(QtWindow& owner) : owner_(owner), alive_(owner.lifetime()) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!alive()) return;
    QPainter painter(this);
    owner_.paint(painter);
  }
  // The window stays; the core decides whether it goes.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (alive()) owner_.events().onCloseRequest();
  }
  // A hidden window that the window manager calls minimised (icewm does, for a window shown and hidden
  // at once) stays hidden.
  void changeEvent(QEvent* event) override {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && isVisible()) {
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (isVisible()) showNormal();
          },
          Qt::QueuedConnection);
    }
  }
  // A dialog would hide itself on Escape behind the core's back: Escape presses its cancel button.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      event->accept();
      if (alive()) owner_.escapePressed();
      return;
    }
    QDialog::keyPressEvent(event);
  }

 private:
  bool alive() const {
    const auto owner = alive_.lock();
    return owner && *owner;
  }

  QtWindow& owner_;
  std::weak_ptr<bool> alive_;
};

class PaintedLabel final : public NativeLabel {
 public:
  PaintedLabel(QtWindow& window, std::shared_ptr<LabelState> state)
      : window_(window), state_(std::move(state)) {}

  void setCaption(const std::string& caption) override {
    const auto state = state_.lock();
    const QString next = QString::fromStdString(caption);
    if (!state || next == state->caption) return;
    state->caption = next;
    window_.changed();
  }
  void setRect(const TwipsRect& rect) override {
    const auto state = state_.lock();
    if (!state) return;
    const QRect next = window_.clientPixels(rect);
    if (next == state->rect) return;
    state->rect = next;
    window_.changed();
  }

 private:
  QtWindow& window_;
  std::weak_ptr<LabelState> state_;  // the window's, which may go first
};

}  // namespace

QtWindow::QtWindow(QtPlatform& platform, const WindowSpec& props, WindowEvents& events)
    : platform_(platform),
      events_(events),
      centrePending_(props.centredOnScreen),
      font_(ToQFont(props.font, platform.screen().dpiY)),
      painting_(SystemColor(QPalette::Window)) {
  handle_ = platform_.registerWindow(*this);
  unmanaged_ = props.unmanaged;
  if (props.frame == WindowFrame::FixedDialog) {
    dialog_.reset(new DialogWidget(*this));
    dialog_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog_->setEnabled(props.enabled);
    // The role names the window for the desktop's tools without showing anywhere.
    dialog_->setWindowRole(QString::fromStdString(props.name));
    dialog_->setWindowTitle(props.caption.empty() ? QStringLiteral("Zumbelo")
                                                  : QString::fromStdString(props.caption));
    if (props.icon != nullptr) dialog_->setWindowIcon(WindowIcon(*props.icon));
    if (props.crosshairCursor) dialog_->setCursor(Qt::CrossCursor);
    dialog_->setAttribute(Qt::WA_OpaquePaintEvent);
    dialog_->setFont(font_);
  } else {
    if (platform_.wayland()) {
      layer_ = MakeLayerSurface(QStringLiteral("zumbelo-") + QString::fromStdString(props.name),
                                {.pressed = [this](int button, QPoint at) { pressed(button, at); }});
    } else {
      const ScreenMetrics screen = platform_.screen();
      options_ = OptionsFor(props, platform_);
      x_.emplace(platform_.x11(), options_,
                 ToX(ToNativePixels(ToDesktopPixels(props.design, screen), screen)));
      if (platform_.x11().active()) platform_.router().listen(x_->id(), *this);
    }
    if (props.accessibleRole != AccessibleRole::None) {
      accessible_ = std::make_unique<AccessibleWindow>(props.accessibleRole, props.accessibleName,
                                                       props.accessibleDescription,
                                                       static_cast<AccessibleWindowSource&>(*this));
    }
  }
  setGeometry(props.design);
}

QtWindow::~QtWindow() {
  *alive_ = false;
  accessible_.reset();
  QObject::disconnect(screenWatch_);
  if (modalLoop_ != nullptr) modalLoop_->quit();
  if (x_ && platform_.x11().active()) platform_.router().forget(x_->id());
  layer_.reset();
  platform_.unregisterWindow(handle_);
  if (dialog_) dialog_->hide();
}

QRect QtWindow::clientPixels(const TwipsRect& rect) const {
  return ToClientPixels(rect, platform_.screen());
}

qreal QtWindow::scale() const {
  return dialog_ ? dialog_->devicePixelRatioF() : scale_;
}

void QtWindow::setGeometry(const TwipsRect& rect) {
  rect_ = rect;
  place();
}

void QtWindow::place() {
  const ScreenMetrics screen = platform_.screen();
  const QRect logical = ToDesktopPixels(rect_, screen);
  if (dialog_) {
    logical_ = logical;
    dialog_->setFixedSize(logical.size());
    // A centred window takes its place when it is first shown.
    if (!centrePending_) dialog_->move(logical.topLeft());
    painting_.fitDrawing(logical.size(), scale());
    return;
  }
  if (logical.size() != logical_.size() || screen.scale != scale_) changed();
  logical_ = logical;
  scale_ = screen.scale;
  if (layer_) {
    // On the monitor that holds its centre.
    QScreen* monitor = platform_.monitorAt(logical_.center());
    layer_->setGeometry(logical_, platform_.freeAreaOf(monitor), monitor);
    return;
  }
  if (x_->setGeometry(ToX(ToNativePixels(logical, screen)))) platform_.sendGeometryLater(*this);
}

void QtWindow::rescale() {
  if (dialog_) return;  // Qt follows the dialog's screen itself
  place();
  applyOutline();
  if (isVisible()) sendPicture();
}

void QtWindow::moveNative(QPoint at) {
  if (layer_) {
    // Moved on the monitor it is on, also past its edge: a move to another would make it anew and
    // end the press's grab. It goes over once it is dropped there.
    logical_.moveTopLeft(at);
    QScreen* monitor = layer_->output();
    if (!QGuiApplication::screens().contains(monitor)) monitor = platform_.monitorAt(logical_.center());
    layer_->setGeometry(logical_, platform_.freeAreaOf(monitor), monitor);
    return;
  }
  const x11::Rect g = x_->geometry();
  x_->setGeometry({at.x(), at.y(), g.width, g.height});
  x_->sendGeometry();  // the move follows the pointer at once
}

void QtWindow::sendGeometry() {
  if (x_) x_->sendGeometry();
}

QRect QtWindow::nativeGeometry() const {
  if (layer_) return logical_;
  if (!x_) return {};
  const x11::Rect g = x_->geometry();
  return {g.x, g.y, g.width, g.height};
}

void QtWindow::movedTo(QPoint at, QPoint native) {
  if (x_) x_->movedBySystem({native.x(), native.y()});
  const ScreenMetrics screen = platform_.screen();
  const QPoint fromScreen = at - screen.geometry.topLeft();
  rect_.left = static_cast<float>(fromScreen.x() * screen.twipsPerPixelX());
  rect_.top = static_cast<float>(fromScreen.y() * screen.twipsPerPixelY());
  logical_.moveTopLeft(at);
  // Dropped on another monitor, a layer surface goes over to it.
  if (layer_) place();
}

void QtWindow::followScreen() {
  // Moved by the window manager onto a monitor of another scale, the window keeps its size in that
  // monitor's pixels: it gets its own size back once Qt has taken in the move.
  later([this] {
    if (dialog_->size() == logicalSize()) return;
    dialog_->setFixedSize(logicalSize());
    painting_.fitDrawing(logicalSize(), scale());
  });
}

float QtWindow::innerWidth() const {
  return static_cast<float>(logical_.width() * platform_.screen().twipsPerPixelX());
}

bool QtWindow::isVisible() const {
  if (layer_) return layer_->visible();
  return dialog_ ? dialog_->isVisible() : x_->mapped();
}

void QtWindow::show() {
  if (isVisible()) return;
  if (dialog_) {
    showDialog();
  } else {
    if (!firstAboveFloor_) {
      const ScreenMetrics screen = platform_.screen();
      firstAboveFloor_ = screen.available.bottom() - logical_.bottom();
    }
    // The server shows the picture from the window's first frame.
    sendPicture();
    if (layer_)
      layer_->show();
    else
      x_->map(topmost_);
    if (accessible_) accessible_->setShown(true);
  }
  // A managed window is on its way now, not when the handler is over: the window manager frames it
  // meanwhile. The draw's windows go with the handler's other requests.
  if (managed()) platform_.x11().flush();
}

void QtWindow::showDialog() {
  const auto id = static_cast<x11::WindowId>(dialog_->winId());
  if (!screenWatch_) {  // the first show
    screenWatch_ = QObject::connect(dialog_->windowHandle(), &QWindow::screenChanged, dialog_.get(),
                                    [this] { followScreen(); });
    frame_ = platform_.x11().askFrame(id);
  }
  if (centrePending_) {
    centrePending_ = false;
    // The whole dialog is centred, its frame included, as a dialog centred on the screen is.
    QRect client = dialog_->rect();
    client.moveCenter(platform_.screen().geometry.center());
    if (frame_) {
      const x11::Margins& m = frame_->frame;
      client.translate((m.left - m.right) / 2, (m.top - m.bottom) / 2);
    }
    dialog_->setGeometry(client);
  }
  platform_.x11().writeWindowState(id, topmost_);
  if (frame_ && frame_->offersMinimise) platform_.x11().typeAsToolbar(id);
  platform_.ensureFonts();  // its controls have text
  dialog_->show();
}

void QtWindow::hide() {
  if (dialog_) {
    dialog_->hide();
  } else {
    if (layer_)
      layer_->hide();
    else
      x_->unmap();
    if (accessible_) accessible_->setShown(false);
  }
}

void QtWindow::announce(std::string_view text) {
  if (accessible_) accessible_->announce(Utf8(text));
}

QRect QtWindow::screenRect() const {
  return nativeGeometry();
}

void QtWindow::press() {
  later([this] {
    // A modal dialog or an open menu takes all input, a screen reader's too.
    if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr) return;
    events_.onDefaultAction();
  });
}

void QtWindow::escapePressed() {
  if (cancelButton_ != nullptr && cancelButton_->isEnabled()) cancelButton_->click();
}

void QtWindow::showModal() {
  const std::shared_ptr<bool> alive = alive_;
  modalEnded_ = false;
  if (dialog_) dialog_->setWindowModality(Qt::ApplicationModal);
  show();
  if (dialog_) {
    dialog_->raise();
    dialog_->activateWindow();
  }
  QEventLoop loop;
  modalLoop_ = &loop;
  if (!modalEnded_) loop.exec();
  if (!*alive) return;  // destroyed from inside the loop
  modalLoop_ = nullptr;
  modalEnded_ = true;
  hide();
  if (dialog_) dialog_->setWindowModality(Qt::NonModal);
}

void QtWindow::endModal() {
  if (modalEnded_) return;
  modalEnded_ = true;
  if (modalLoop_ != nullptr) modalLoop_->quit();
}

void QtWindow::changed() {
  if (dialog_) {
    dialog_->update();
    return;
  }
  if (pictureOutOfDate_) return;
  pictureOutOfDate_ = true;
  platform_.sendPictureLater(*this);
}

void QtWindow::setPicture(const Picture& picture) {
  if (painting_.setPicture(picture)) changed();
}

void QtWindow::setBackColor(Rgb color) {
  if (painting_.setBackColor(color, logicalSize())) changed();
}

void QtWindow::clearDrawing() {
  if (painting_.clearDrawing()) changed();
}

float QtWindow::textWidth(std::string_view text) {
  return platform_.textWidthTwips(font_, text);
}

float QtWindow::textHeight(std::string_view text) {
  return platform_.textHeightTwips(font_, text);
}

void QtWindow::print(float x, float y, std::string_view text) {
  platform_.ensureFonts();
  if (painting_.print(x, y, text, font_, SystemColor(QPalette::WindowText), logicalSize(), scale(),
                      platform_.screen()))
    changed();
}

std::unique_ptr<NativeLabel> QtWindow::addLabel(const LabelSpec& props) {
  if (dialog_) return std::make_unique<QtLabel>(platform_, *dialog_, props, font_);
  auto label = std::make_shared<LabelState>();
  label->caption = QString::fromStdString(props.caption);
  label->rect = clientPixels(props.rect);
  label->font = props.font.face.empty() ? font_ : ToQFont(props.font, platform_.screen().dpiY);
  label->centred = props.centred;
  label->transparent = props.transparent;
  labels_.push_back(label);
  changed();
  return std::make_unique<PaintedLabel>(*this, std::move(label));
}

void QtWindow::addLine(const LineSpec& props) {
  if (painting_.addLine(props)) changed();
}

void QtWindow::addImage(const ImageSpec& props) {
  if (painting_.addImage(props, platform_.screen())) changed();
}

void QtWindow::addButton(const ButtonSpec& props, std::function<void()> onClick) {
  if (!dialog_) return;
  auto* button = new QPushButton(QString::fromStdString(props.caption), dialog_.get());
  button->setObjectName(QString::fromStdString(props.name));
  button->setGeometry(clientPixels(props.rect));
  button->setDefault(props.isDefault);
  if (props.isCancel) cancelButton_ = button;
  const std::weak_ptr<bool> alive = alive_;
  QObject::connect(button, &QPushButton::clicked, button, [alive, onClick = std::move(onClick)] {
    const auto owner = alive.lock();
    if (owner && *owner) onClick();
  });
  button->show();
}

std::unique_ptr<NativeTimer> QtWindow::addTimer(std::function<void()> onTick) {
  return std::make_unique<QtTimer>(std::move(onTick));
}

void QtWindow::makeTopmost() {
  topmost_ = true;
  if (!isVisible()) return;  // the state goes with the next map
  if (dialog_) {
    platform_.x11().requestAbove(static_cast<x11::WindowId>(dialog_->winId()));
    dialog_->raise();
  } else if (layer_) {
    // The overlay layer is above every window already.
  } else if (managed()) {
    platform_.x11().requestAbove(x_->id());
  } else {
    x_->raise();
  }
}

bool QtWindow::setOutline(std::optional<std::vector<Rect32>> rects) {
  if (dialog_) return false;
  outline_ = std::move(rects);
  applyOutline();
  if (layer_ || x_->transparentOutside()) changed();
  return true;
}

void QtWindow::applyOutline() {
  if (layer_) {
    std::optional<QRegion> outline;
    if (outline_) {
      outline.emplace();
      for (const Rect32& r : *outline_) {
        if (r.right > r.left && r.bottom > r.top) *outline += ToQRect(r);
      }
    }
    layer_->setOutline(std::move(outline));
    return;
  }
  if (!outline_) {
    x_->clearOutline();
    return;
  }
  std::vector<x11::Rect> rects;
  rects.reserve(outline_->size());
  for (const Rect32& r : *outline_) {
    if (r.right <= r.left || r.bottom <= r.top) continue;
    rects.push_back(ToX(OutlineToNative(ToQRect(r), scale_)));
  }
  x_->setOutline(rects);
}

void QtWindow::paint(QPainter& painter) const {
  painting_.paint(painter, dialog_->rect(), dialog_->palette().color(QPalette::WindowText),
                  platform_.screen());
}

QImage QtWindow::render() const {
  const bool clear = layer_ || x_->transparentOutside();
  const QRect native = ScaledToNative(QRect(QPoint(), logicalSize()), scale_);
  QImage image(native.size(), clear ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  image.setDevicePixelRatio(scale_);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  const QRect rect(QPoint(), logicalSize());
  if (clear && outline_) {
    QRegion inside;
    for (const Rect32& r : *outline_) inside += ToQRect(r);
    painter.setClipRegion(inside);
  }
  const QColor text = SystemColor(QPalette::WindowText);
  painting_.paint(painter, rect, text, platform_.screen());
  for (const auto& label : labels_) {
    if (!label->transparent) painter.fillRect(label->rect, SystemColor(QPalette::Window));
    if (label->caption.isEmpty()) continue;
    painter.setFont(label->font);
    painter.setPen(text);
    const QRect at = FitLabelInWindow(label->rect, label->font, label->caption, rect.height());
    painter.drawText(at, Qt::AlignTop | (label->centred ? Qt::AlignHCenter : Qt::AlignLeft), label->caption);
  }
  return image;
}

void QtWindow::sendPicture() {
  if (!pictureOutOfDate_) return;
  pictureOutOfDate_ = false;
  if (!layer_ && !platform_.x11().active()) return;
  if (!labels_.empty()) platform_.ensureFonts();
  if (layer_) {
    layer_->setPicture(render());
    return;
  }
  const QImage image = render();
  x_->setPicture(reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(), image.height(),
                 static_cast<int>(image.bytesPerLine() / 4));
}

void QtWindow::later(std::function<void()> action) const {
  const std::weak_ptr<bool> alive = alive_;
  QMetaObject::invokeMethod(
      qApp,
      [alive, action = std::move(action)] {
        const auto owner = alive.lock();
        if (owner && *owner) action();
      },
      Qt::QueuedConnection);
}

void QtWindow::onButtonPress(int button, x11::Point root) {
  pressed(button, LogicalDesktopPoint(QPoint(root.x, root.y), QSize()));
}

void QtWindow::pressed(int button, QPoint at) {
  const std::int16_t code = ButtonCode(button);
  platform_.managerSettled();
  // A modal dialog takes all input, as it does Qt's own windows'.
  if (code == 0 || QApplication::activeModalWidget() != nullptr) return;
  if (code == mouse::kLeft) platform_.leftPressedAt(at);
  // Also one that waited behind a press that opened a dialog, and comes inside the dialog's loop.
  later([this, code] {
    if (QApplication::activeModalWidget() == nullptr) events_.onMouseDown(code);
  });
}

void QtWindow::onCloseRequest() {
  later([this] { events_.onCloseRequest(); });
}

void QtWindow::leaveManager() {
  if (!x_ || x_->overrideRedirect()) return;
  // A new window: the manager may keep grabs of its own on the old one (awesome's on the left button),
  // which would take the presses the charm must hear.
  const bool shown = x_->mapped();
  const x11::Rect geometry = x_->geometry();
  platform_.router().forget(x_->id());
  x_.reset();
  options_.overrideRedirect = true;
  x_.emplace(platform_.x11(), options_, geometry);
  platform_.router().listen(x_->id(), *this);
  applyOutline();
  pictureOutOfDate_ = true;
  if (shown) {
    sendPicture();
    x_->map(topmost_);
  }
  platform_.x11().flush();
}

void QtWindow::onManagerActed() {
  if (managed() && topmost_ && x_->mapped()) platform_.judgeManagerSoon(*this);
}

void QtWindow::onUnmapped() {
  // Without a taskbar entry nothing else could bring a minimised window back.
  x_->mapAgain();
}

}  // namespace zumbelo::platform::qt

/*
 * Keeps one X window, and the picture shown in it, in step with what the core asks for. Setters
 * record state and call changed(), which marks the picture stale and hands the window to the
 * platform; sendPicture() later renders everything into one image and passes it to X. Geometry
 * takes its own path: rect_ keeps the twips, and place() derives logical and native pixels from
 * them at the current scale. Input from X is queued to the event loop under the guard of alive_,
 * since a handler may destroy the window.
 */
#include "platform/qt/scene_window.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include "platform/qt/fonts.h"
#include "platform/qt/label_layout.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_objects.h"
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

// The one place where what the desktop does decides how a borderless window is made.
x11::WindowOptions OptionsFor(const WindowSpec& props, QtPlatform& platform) {
  // A desktop that leaves placing to the program overrides the spec: even a window not marked
  // unmanaged is then override-redirect, and managed() is false for it.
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

QColor SystemColor(QPalette::ColorRole role) {
  return QGuiApplication::palette().color(role);
}

}  // namespace

// setGeometry() at the end fills rect_, logical_ and scale_, which the X window's initial
// rectangle does not set. pictureOutOfDate_ starts true, so changed() queues nothing until the
// first sendPicture() has cleared it; show() makes that call before mapping.
SceneWindow::SceneWindow(QtPlatform& platform, const WindowSpec& props, WindowEvents& events)
    : platform_(platform),
      events_(events),
      window_(platform.x11(), OptionsFor(props, platform),
              ToX(ToNativePixels(ToDesktopPixels(props.design, platform.screen()), platform.screen()))),
      painting_(SystemColor(QPalette::Window)) {
  font_ = ToQFont(props.font, platform_.screen().dpiY);
  takesInput_ = props.enabled;
  handle_ = platform_.registerWindow(*this);
  if (platform_.x11().active()) platform_.router().listen(window_.id(), *this);
  setGeometry(props.design);
}

SceneWindow::~SceneWindow() {
  *alive_ = false;
  // The loop is only told to stop. showModal() is still on the stack, and returns later through
  // its own copy of alive_ without touching a member.
  if (modalLoop_ != nullptr) modalLoop_->quit();
  if (platform_.x11().active()) platform_.router().forget(window_.id());
  platform_.unregisterWindow(handle_);
}

QRect SceneWindow::clientPixels(const TwipsRect& rect) const {
  return ToClientPixels(rect, platform_.screen());
}

void SceneWindow::setGeometry(const TwipsRect& rect) {
  rect_ = rect;
  place();
}

void SceneWindow::place() {
  const ScreenMetrics screen = platform_.screen();
  const QRect logical = ToDesktopPixels(rect_, screen);
  const QRect native = ToNativePixels(logical, screen);
  // Compared before the old values are overwritten. A pure move, say a 200 x 100 window going from
  // x 10 to x 50, keeps its picture and costs only the geometry request.
  if (logical.size() != logical_.size() || screen.scale != scale_) changed();
  logical_ = logical;
  scale_ = screen.scale;
  window_.setGeometry(ToX(native));
}

// place() must come first: it stores the new scale_ that applyOutline() and render() work with. A
// hidden window gets its picture from show().
void SceneWindow::rescale() {
  place();
  applyOutline();
  if (window_.mapped()) sendPicture();
}

// Only the X window moves here. rect_ and logical_ keep the old place until movedTo() updates
// them, and place() would go back to it.
void SceneWindow::moveNative(QPoint at) {
  const x11::Rect g = window_.geometry();
  window_.setGeometry({at.x(), at.y(), g.width, g.height});
}

void SceneWindow::movedTo(QPoint at, QPoint native) {
  window_.movedBySystem({native.x(), native.y()});
  const ScreenMetrics screen = platform_.screen();
  // Twips count from the screen's corner, not the virtual desktop's. On a screen starting at x
  // 1920, a window at 2020 with 15 twips a pixel gets left = 100 * 15 = 1500.
  const QPoint fromScreen = at - screen.geometry.topLeft();
  rect_.left = static_cast<float>(fromScreen.x() * screen.twipsPerPixelX());
  rect_.top = static_cast<float>(fromScreen.y() * screen.twipsPerPixelY());
  logical_.moveTopLeft(at);
}

// Taken from the rounded pixels, not from rect_, so it can differ slightly from the width asked
// for: 67 pixels at 15 twips give 1005, where 1000 may have been set.
float SceneWindow::innerWidth() const {
  return static_cast<float>(logical_.width() * platform_.screen().twipsPerPixelX());
}

void SceneWindow::show() {
  if (window_.mapped()) return;
  // The server shows the picture from the window's first frame.
  sendPicture();
  window_.map(topmost_);
  // A managed window is on its way now, not when the handler is over: the window manager frames it
  // meanwhile. The draw's windows go with the handler's other requests.
  if (managed()) platform_.x11().flush();
}

void SceneWindow::hide() {
  window_.unmap();
}

void SceneWindow::showModal() {
  // Shares the flag itself, so the destructor's write is seen here and the bool outlives the
  // window.
  const std::shared_ptr<bool> alive = alive_;
  modalEnded_ = false;
  show();
  QEventLoop loop;
  modalLoop_ = &loop;
  // endModal() may already have run during show(). A quit() before exec() has no effect, so the
  // loop must then not start at all.
  if (!modalEnded_) loop.exec();
  if (!*alive) return;  // destroyed from inside the loop
  // The loop is a local, so the pointer to it may not survive this call. modalEnded_ is set again
  // for a loop that stopped without endModal().
  modalLoop_ = nullptr;
  modalEnded_ = true;
  hide();
}

// Does nothing outside a modal run, as modalEnded_ starts true. Hiding is left to showModal(),
// once its loop has returned.
void SceneWindow::endModal() {
  if (modalEnded_) return;
  modalEnded_ = true;
  if (modalLoop_ != nullptr) modalLoop_->quit();
}

void SceneWindow::changed() {
  // Ten changes in one handler queue the window once; sendPicture() clears the mark, and the next
  // change queues it again.
  if (pictureOutOfDate_) return;
  pictureOutOfDate_ = true;
  platform_.sendPictureLater(*this);
}

void SceneWindow::setPicture(const Picture& picture) {
  if (painting_.setPicture(picture)) changed();
}

void SceneWindow::setBackColor(Rgb color) {
  if (painting_.setBackColor(color, logicalSize())) changed();
}

void SceneWindow::clearDrawing() {
  if (painting_.clearDrawing()) changed();
}

float SceneWindow::textWidth(std::string_view text) {
  return platform_.textWidthTwips(font_, text);
}

float SceneWindow::textHeight(std::string_view text) {
  return platform_.textHeightTwips(font_, text);
}

void SceneWindow::print(float x, float y, std::string_view text) {
  platform_.ensureFonts();
  if (painting_.print(x, y, text, font_, SystemColor(QPalette::WindowText), logicalSize(), scale_,
                      platform_.screen()))
    changed();
}

// The window's list owns the label and the returned handle refers to it weakly, so dropping the
// handle leaves the label drawn.
std::unique_ptr<NativeLabel> SceneWindow::addLabel(const LabelSpec& props) {
  auto label = std::make_shared<DrawnLabel>();
  label->caption = QString::fromStdString(props.caption);
  label->rect = clientPixels(props.rect);
  // With an empty face the window's font is taken whole, and the rest of the spec's font is
  // ignored.
  label->font = props.font.face.empty() ? font_ : ToQFont(props.font, platform_.screen().dpiY);
  label->centred = props.centred;
  label->transparent = props.transparent;
  labels_.push_back(label);
  changed();
  return std::make_unique<SceneLabel>(*this, std::move(label));
}

void SceneWindow::addLine(const LineSpec& props) {
  if (painting_.addLine(props)) changed();
}

void SceneWindow::addImage(const ImageSpec& props) {
  if (painting_.addImage(props, platform_.screen())) changed();
}

std::unique_ptr<NativeTimer> SceneWindow::addTimer(std::function<void()> onTick) {
  return std::make_unique<QtTimer>(std::move(onTick));
}

void SceneWindow::makeTopmost() {
  topmost_ = true;
  if (!window_.mapped()) return;  // the state goes with the next map
  // The window manager does not stack an override-redirect window, so that one is raised directly;
  // a managed one has to ask.
  if (managed()) {
    platform_.x11().requestAbove(window_.id());
  } else {
    window_.raise();
  }
}

void SceneWindow::setOutline(const std::vector<Rect32>& rects) {
  outline_ = rects;
  applyOutline();
  // render() clips to the outline only in this case; otherwise the pixels stay the same and no new
  // picture is needed.
  if (window_.transparentOutside()) changed();
}

void SceneWindow::clearOutline() {
  outline_.reset();
  applyOutline();
  if (window_.transparentOutside()) changed();
}

void SceneWindow::applyOutline() {
  // No outline and an outline without rectangles differ: the second still reaches setOutline(),
  // with an empty list.
  if (!outline_) {
    window_.clearOutline();
    return;
  }
  std::vector<x11::Rect> rects;
  rects.reserve(outline_->size());
  for (const Rect32& r : *outline_) {
    // Right and bottom are exclusive, so left 10 and right 10 is a width of 0 and is left out.
    if (r.right <= r.left || r.bottom <= r.top) continue;
    rects.push_back(ToX(OutlineToNative(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), scale_)));
  }
  window_.setOutline(rects);
}

QImage SceneWindow::render() const {
  const bool clear = window_.transparentOutside();
  const QRect native = ScaledToNative(QRect(QPoint(), logicalSize()), scale_);
  QImage image(native.size(), clear ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  // Set before the painter opens, so that all drawing below stays in logical pixels. At scale 1.5
  // a 200 x 100 window has a 300 x 150 image, and logical (200, 100) is its far corner.
  image.setDevicePixelRatio(scale_);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  const QRect rect(QPoint(), logicalSize());
  if (clear && outline_) {
    QRegion inside;
    for (const Rect32& r : *outline_) inside += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    painter.setClipRegion(inside);
  }
  const ScreenMetrics screen = platform_.screen();
  const QColor text = SystemColor(QPalette::WindowText);
  painting_.paint(painter, rect, text, screen);
  for (const auto& label : labels_) {
    // The background comes before the caption test, so an empty label still covers what lies under
    // it. It fills the label's own rectangle, while the text may be moved by FitLabelInWindow().
    if (!label->transparent) painter.fillRect(label->rect, SystemColor(QPalette::Window));
    if (label->caption.isEmpty()) continue;
    painter.setFont(label->font);
    painter.setPen(text);
    const QRect at = FitLabelInWindow(label->rect, label->font, label->caption, rect.height());
    painter.drawText(at, Qt::AlignTop | (label->centred ? Qt::AlignHCenter : Qt::AlignLeft), label->caption);
  }
  return image;
}

void SceneWindow::sendPicture() {
  if (!pictureOutOfDate_) return;
  pictureOutOfDate_ = false;
  if (!platform_.x11().active()) return;
  if (!labels_.empty()) platform_.ensureFonts();
  const QImage image = render();
  // The last argument is the row stride in pixels. Both formats render() uses take 4 bytes a
  // pixel, so 1200 bytes a line are 300.
  window_.setPicture(reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(), image.height(),
                     static_cast<int>(image.bytesPerLine() / 4));
}

void SceneWindow::onButtonPress(int button, x11::Point root) {
  const std::int16_t code = ButtonCode(button);
  // A modal dialog takes all input, as it does Qt's own windows'.
  if (code == 0 || QApplication::activeModalWidget() != nullptr) return;
  if (code == mouse::kLeft) platform_.leftPressedAt(LogicalDesktopPoint(QPoint(root.x, root.y), QSize()));
  // Both tests in the queued call are needed: lock() fails once the window is gone, but a
  // showModal() still unwinding can keep the flag alive, and then its value false stops the call.
  const std::weak_ptr<bool> alive = alive_;
  QMetaObject::invokeMethod(
      qApp,
      [this, alive, code] {
        const auto owner = alive.lock();
        if (owner && *owner) events_.onMouseDown(code);
      },
      Qt::QueuedConnection);
}

void SceneWindow::onCloseRequest() {
  const std::weak_ptr<bool> alive = alive_;
  QMetaObject::invokeMethod(
      qApp,
      [this, alive] {
        const auto owner = alive.lock();
        if (owner && *owner) events_.onCloseRequest();
      },
      Qt::QueuedConnection);
}

void SceneWindow::onUnmapped() {
  // Without a taskbar entry nothing else could bring a minimised window back.
  window_.mapAgain();
}

void SceneLabel::setCaption(const std::string& caption) {
  const auto state = state_.lock();
  // The label state goes with the window, so this test also guards the raw window_ pointer.
  if (!state) return;
  const QString next = QString::fromStdString(caption);
  if (next == state->caption) return;
  state->caption = next;
  window_->labelChanged();
}

void SceneLabel::setRect(const TwipsRect& rect) {
  const auto state = state_.lock();
  if (!state) return;
  const QRect next = window_->clientPixels(rect);
  // Compared in pixels: a move too small to change the rounded rectangle causes no redraw.
  if (next == state->rect) return;
  state->rect = next;
  window_->labelChanged();
}

}  // namespace zumbelo::platform::qt

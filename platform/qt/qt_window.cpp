#include "platform/qt/qt_window.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include "platform/qt/fonts.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_objects.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/units.h"
#include "platform/qt/window_widget.h"

namespace zumbelo::platform::qt {

namespace {

std::int16_t ButtonCode(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return mouse::kLeft;
    case Qt::RightButton:
      return mouse::kRight;
    case Qt::MiddleButton:
      return mouse::kMiddle;
    default:
      return 0;
  }
}

template <class Base>
std::unique_ptr<QWidget, DeleteLater> MakeWidget(QtWindow& owner, WindowLink*& link) {
  std::unique_ptr<WindowWidget<Base>, DeleteLater> widget(new WindowWidget<Base>(owner));
  link = widget.get();
  return widget;
}

}  // namespace

QtWindow::QtWindow(QtPlatform& platform, const WindowSpec& props, WindowEvents& events)
    : platform_(platform), events_(events), dialog_(props.frame == WindowFrame::FixedDialog) {
  if (dialog_) {
    widget_ = MakeWidget<QDialog>(*this, link_);
    widget_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  } else {
    widget_ = MakeWidget<QWidget>(*this, link_);
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
    if (!props.enabled) flags |= Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus;
    unmanaged_ = props.unmanaged || platform_.x11().windowManagerIgnoresPlacement();
    if (unmanaged_) flags |= Qt::BypassWindowManagerHint;
    widget_->setWindowFlags(flags);
    // A compositor that shows X windows whole, outline or not, shows the outside see-through.
    translucent_ = platform_.x11().transparentOutside();
    if (translucent_) widget_->setAttribute(Qt::WA_TranslucentBackground);
    // A desktop toy should not take the keyboard from the user's work whenever a window appears.
    widget_->setAttribute(Qt::WA_ShowWithoutActivating);
  }
  widget_->setEnabled(props.enabled);
  // The role names the window for the desktop's tools without showing anywhere.
  widget_->setWindowRole(QString::fromStdString(props.name));
  widget_->setWindowTitle(props.caption.empty() ? QStringLiteral("Zumbelo")
                                                : QString::fromStdString(props.caption));
  if (props.icon != nullptr) {
    widget_->setWindowIcon(WindowIcon(*props.icon));
  }
  if (props.crosshairCursor) widget_->setCursor(Qt::CrossCursor);
  widget_->setAttribute(Qt::WA_OpaquePaintEvent);
  font_ = ToQFont(props.font, platform_.screen().dpiY);
  widget_->setFont(font_);
  backColor_ = widget_->palette().color(QPalette::Window);
  centrePending_ = props.centredOnScreen;
  setGeometry(props.design);
  handle_ = platform_.registerWindow(*this);
}

void QtWindow::ensureNative() {
  if (nativeId_ != 0) return;
  nativeId_ = widget_->winId();
  platform_.registerNativeWindow(nativeId_, *this);
  screenWatch_ = QObject::connect(widget_->windowHandle(), &QWindow::screenChanged, widget_.get(),
                                  [this] { followScreen(); });
}

QtWindow::~QtWindow() {
  *alive_ = false;
  QObject::disconnect(screenWatch_);
  if (modalLoop_ != nullptr) modalLoop_->quit();
  platform_.unregisterWindow(handle_);
  if (nativeId_ != 0) platform_.unregisterNativeWindow(nativeId_);
  link_->detach();
  widget_->hide();
}

void QtWindow::setGeometry(const TwipsRect& rect) {
  const QRect px = ToDesktopPixels(rect, platform_.screen());
  if (px.size() != size_) backgroundOutOfDate();  // the server would tile the old picture
  size_ = px.size();
  if (dialog_) {
    widget_->setFixedSize(px.size());
  } else {
    widget_->resize(px.size());
  }
  // A centred window takes its place when it is first shown.
  if (!centrePending_) {
    if (widget_->isVisible() && !dialog_) {
      pendingMove_ = px.topLeft();
      platform_.geometryPending();
    } else {
      pendingMove_.reset();
      widget_->move(px.topLeft());
    }
  }
  fitDrawing();
}

void QtWindow::followScreen() {
  backgroundOutOfDate();
  // Qt keeps the outline in logical pixels but hands X the one it scaled for the screen it was set on.
  if (!widget_->mask().isEmpty()) widget_->windowHandle()->setMask(widget_->mask());
  // Moved by the window manager onto a monitor of another scale, the window keeps its size in that
  // monitor's pixels: it gets its own size back once Qt has taken in the move.
  const std::weak_ptr<bool> alive = alive_;
  QMetaObject::invokeMethod(
      widget_.get(),
      [this, alive] {
        const auto owner = alive.lock();
        if (!owner || !*owner || widget_->size() == size_) return;
        if (dialog_) {
          widget_->setFixedSize(size_);
        } else {
          widget_->resize(size_);
        }
        fitDrawing();
      },
      Qt::QueuedConnection);
}

void QtWindow::flushGeometry() {
  if (!pendingMove_) return;
  widget_->move(*pendingMove_);
  pendingMove_.reset();
}

float QtWindow::innerWidth() const {
  return static_cast<float>(widget_->width() * platform_.screen().twipsPerPixelX());
}

void QtWindow::show() {
  flushGeometry();
  if (widget_->isVisible()) return;
  ensureNative();
  if (centrePending_) {
    centrePending_ = false;
    // The whole dialog is centred, its frame included, as a dialog centred on the screen is.
    QRect client = widget_->rect();
    client.moveCenter(platform_.screen().geometry.center());
    if (const auto frame = platform_.x11().frameExtents(widget_->winId())) {
      client.translate((frame->left() - frame->right()) / 2, (frame->top() - frame->bottom()) / 2);
    }
    widget_->setGeometry(client);
  }
  platform_.x11().writeWindowState(widget_->winId(), topmost_);
  if (dialog_) platform_.x11().dropMinimiseAndMaximise(widget_->winId());
  if (!widget_->children().isEmpty()) {
    platform_.ensureFonts();  // its controls may have text
    QEvent aboutToShow(kWindowAboutToShow);
    for (QObject* control : widget_->children()) QCoreApplication::sendEvent(control, &aboutToShow);
  }
  paintBeforeShow();
  widget_->show();
  if (unmanaged_) {
    // No window manager stacks it. It goes to the screen with the handler's moves, at the next pump or
    // sleep: the sparks of a burst appear together, where the first frame puts them.
    widget_->raise();
  } else {
    // On its way now, not when the handler is over: the window manager frames it meanwhile.
    platform_.x11().flush();
  }
}

void QtWindow::hide() {
  flushGeometry();
  widget_->hide();
}

void QtWindow::paintBeforeShow() {
  if (!platform_.x11().active()) return;
  widget_->setUpdatesEnabled(true);  // hidden, it repaints nothing; render() below draws it all
  const qreal ratio = widget_->devicePixelRatioF();
  QImage image(widget_->size() * ratio,
               translucent_ ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  if (translucent_) image.fill(Qt::transparent);
  // render() puts the top-left corner of what it draws at the offset: with an outline, that is the
  // outline's corner, not the window's.
  const QRegion drawn = widget_->mask().isEmpty() ? QRegion(widget_->rect()) : widget_->mask();
  widget_->render(&image, drawn.boundingRect().topLeft(), drawn, QWidget::DrawChildren);
  const bool shownByServer = platform_.x11().setBackgroundImage(widget_->winId(), image);
  // Until it changes, the server alone shows it; controls paint themselves, so their windows keep Qt's,
  // and so does a window whose picture the server could not take.
  if (shownByServer && unmanaged_ && widget_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
    widget_->setUpdatesEnabled(false);
}

bool QtWindow::holdsUnmanagedGeometry(const QRect& reported) const {
  const QWindow* handle = widget_->windowHandle();
  // Scaled, Qt's geometry is in other units than the server's: such windows keep Qt's own handling.
  if (!unmanaged_ || handle == nullptr || handle->devicePixelRatio() != 1.0) return false;
  return handle->geometry() == reported;
}

bool QtWindow::isVisible() const {
  return widget_->isVisible();
}

void QtWindow::showModal() {
  const std::shared_ptr<bool> alive = alive_;
  modalActive_ = true;
  modalEnded_ = false;
  widget_->setWindowModality(Qt::ApplicationModal);
  show();
  widget_->raise();
  widget_->activateWindow();
  QEventLoop loop;
  modalLoop_ = &loop;
  if (!modalEnded_) loop.exec();
  if (!*alive) return;  // destroyed from inside the loop
  modalLoop_ = nullptr;
  modalActive_ = false;
  widget_->hide();
  widget_->setWindowModality(Qt::NonModal);
}

void QtWindow::endModal() {
  if (!modalActive_) return;
  modalEnded_ = true;
  if (modalLoop_ != nullptr) modalLoop_->quit();
}

void QtWindow::setPicture(const Picture& picture) {
  picture_ = PictureImage(picture);
  changed();
}

void QtWindow::setBackColor(Rgb color) {
  const QColor next(color.r, color.g, color.b);
  if (next == backColor_) return;
  backColor_ = next;
  // Under an opaque picture that covers the window the colour changes no pixel: nothing to repaint.
  if (!pictureCoversWindow()) changed();
}

bool QtWindow::pictureCoversWindow() const {
  return !picture_.isNull() && !picture_.hasAlphaChannel() && picture_.width() >= widget_->width() &&
         picture_.height() >= widget_->height();
}

void QtWindow::changed() {
  backgroundOutOfDate();
  widget_->update();
}

void QtWindow::backgroundOutOfDate() {
  // Qt paints the window again from here on, the whole of it once.
  if (!widget_->updatesEnabled()) widget_->setUpdatesEnabled(true);
}

void QtWindow::clearDrawing() {
  drawing_.fill(Qt::transparent);
  changed();
}

float QtWindow::textWidth(std::string_view text) {
  platform_.ensureFonts();
  const QFontMetrics metrics(font_);
  int widest = 0;
  for (const QString& line : Utf8(text).split(u'\n'))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return static_cast<float>(widest * platform_.screen().twipsPerPixelX());
}

float QtWindow::textHeight(std::string_view text) {
  platform_.ensureFonts();
  const QFontMetrics metrics(font_);
  const auto lines = Utf8(text).count(u'\n') + 1;
  return static_cast<float>(static_cast<double>(lines * metrics.height()) *
                            platform_.screen().twipsPerPixelY());
}

void QtWindow::print(float x, float y, std::string_view text) {
  platform_.ensureFonts();
  fitDrawing();
  const QPoint at = ToClientPixels(x, y, platform_.screen());
  QPainter painter(&drawing_);
  painter.setFont(font_);
  painter.setPen(widget_->palette().color(QPalette::WindowText));
  const QFontMetrics metrics(font_);
  // The text position is the top of the text; Qt draws from the baseline.
  painter.drawText(at.x(), at.y() + metrics.ascent(), Utf8(text));
  changed();
}

std::unique_ptr<NativeLabel> QtWindow::addLabel(const LabelSpec& props) {
  return std::make_unique<QtLabel>(platform_, *widget_, props, font_);
}

void QtWindow::addLine(const LineSpec& props) {
  lines_.push_back(props);
  changed();
}

void QtWindow::addImage(const ImageSpec& props) {
  if (props.picture == nullptr) return;
  images_.push_back({ToClientPixels(props.rect, platform_.screen()), PictureImage(*props.picture)});
  changed();
}

void QtWindow::addButton(const ButtonSpec& props, std::function<void()> onClick) {
  auto* button = new QPushButton(QString::fromStdString(props.caption), widget_.get());
  button->setObjectName(QString::fromStdString(props.name));
  button->setGeometry(ToClientPixels(props.rect, platform_.screen()));
  button->setDefault(props.isDefault);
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
  // A hidden window gets the state written when it is next shown.
  if (widget_->isVisible()) platform_.x11().requestAbove(widget_->winId());
  widget_->raise();
}

void QtWindow::setOutline(const std::vector<Rect32>& rects) {
  QRegion region;
  for (const Rect32& r : rects) region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  // An empty mask would mean no mask at all; a region outside the window hides all of it instead.
  if (region.isEmpty()) region = QRegion(-1, -1, 1, 1);
  backgroundOutOfDate();
  widget_->setMask(region);
}

void QtWindow::clearOutline() {
  backgroundOutOfDate();
  widget_->clearMask();
}

void QtWindow::paint(QPainter& painter) {
  if (translucent_) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(widget_->rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!widget_->mask().isEmpty()) painter.setClipRegion(widget_->mask());
  }
  painter.fillRect(widget_->rect(), backColor_);
  if (!picture_.isNull()) painter.drawImage(0, 0, picture_);
  if (!drawing_.isNull()) painter.drawImage(0, 0, drawing_);
  for (const Image& image : images_) painter.drawImage(image.rect.topLeft(), image.image);
  const ScreenMetrics screen = platform_.screen();
  const QColor text = widget_->palette().color(QPalette::WindowText);
  for (const LineSpec& line : lines_) {
    const QColor color = line.defaultColor ? text : QColor(line.color.r, line.color.g, line.color.b);
    painter.setPen(QPen(color, std::max(1, line.width), Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(ToClientPixels(line.x1, line.y1, screen), ToClientPixels(line.x2, line.y2, screen));
  }
}

void QtWindow::mousePressed(Qt::MouseButton button, QPoint at) {
  const std::int16_t code = ButtonCode(button);
  if (button == Qt::LeftButton) platform_.leftPressedAt(at);
  // The handler may destroy this window; nothing here runs after it.
  if (code != 0) events_.onMouseDown(code);
}

void QtWindow::closeRequested() {
  events_.onCloseRequest();
}

void QtWindow::fitDrawing() {
  const qreal ratio = widget_->devicePixelRatioF();
  const QSize size = widget_->size() * ratio;
  if (drawing_.size() == size) return;
  QImage grown(size, QImage::Format_ARGB32_Premultiplied);
  grown.setDevicePixelRatio(ratio);
  grown.fill(Qt::transparent);
  if (!drawing_.isNull()) QPainter(&grown).drawImage(0, 0, drawing_);
  drawing_ = std::move(grown);
}

}  // namespace zumbelo::platform::qt

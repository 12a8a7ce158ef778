#include "platform/qt/dialog_window.h"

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
#include "platform/qt/qt_platform.h"
#include "platform/qt/units.h"
#include "platform/qt/window_widget.h"

namespace zumbelo::platform::qt {

DialogWindow::DialogWindow(QtPlatform& platform, const WindowSpec& props, WindowEvents& events)
    : platform_(platform), events_(events), painting_(QGuiApplication::palette().color(QPalette::Window)) {
  std::unique_ptr<WindowWidget<QDialog>, DeleteLater> widget(new WindowWidget<QDialog>(*this));
  link_ = widget.get();
  widget_ = std::move(widget);
  widget_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  widget_->setEnabled(props.enabled);
  // The role names the window for the desktop's tools without showing anywhere.
  widget_->setWindowRole(QString::fromStdString(props.name));
  widget_->setWindowTitle(props.caption.empty() ? QStringLiteral("Zumbelo")
                                                : QString::fromStdString(props.caption));
  if (props.icon != nullptr) widget_->setWindowIcon(WindowIcon(*props.icon));
  if (props.crosshairCursor) widget_->setCursor(Qt::CrossCursor);
  widget_->setAttribute(Qt::WA_OpaquePaintEvent);
  font_ = ToQFont(props.font, platform_.screen().dpiY);
  widget_->setFont(font_);
  centrePending_ = props.centredOnScreen;
  setGeometry(props.design);
  handle_ = platform_.registerWindow(*this);
}

DialogWindow::~DialogWindow() {
  *alive_ = false;
  QObject::disconnect(screenWatch_);
  if (modalLoop_ != nullptr) modalLoop_->quit();
  platform_.unregisterWindow(handle_);
  link_->detach();
  widget_->hide();
}

void DialogWindow::setGeometry(const TwipsRect& rect) {
  const QRect px = ToDesktopPixels(rect, platform_.screen());
  size_ = px.size();
  widget_->setFixedSize(px.size());
  // A centred window takes its place when it is first shown.
  if (!centrePending_) widget_->move(px.topLeft());
  painting_.fitDrawing(size_, widget_->devicePixelRatioF());
}

void DialogWindow::followScreen() {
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
        widget_->setFixedSize(size_);
        painting_.fitDrawing(size_, widget_->devicePixelRatioF());
      },
      Qt::QueuedConnection);
}

float DialogWindow::innerWidth() const {
  return static_cast<float>(widget_->width() * platform_.screen().twipsPerPixelX());
}

void DialogWindow::show() {
  if (widget_->isVisible()) return;
  const auto id = static_cast<x11::WindowId>(widget_->winId());
  if (!screenWatch_) {
    screenWatch_ = QObject::connect(widget_->windowHandle(), &QWindow::screenChanged, widget_.get(),
                                    [this] { followScreen(); });
  }
  if (centrePending_) {
    centrePending_ = false;
    // The whole dialog is centred, its frame included, as a dialog centred on the screen is.
    QRect client = widget_->rect();
    client.moveCenter(platform_.screen().geometry.center());
    if (const auto frame = platform_.x11().frameExtents(id)) {
      client.translate((frame->left - frame->right) / 2, (frame->top - frame->bottom) / 2);
    }
    widget_->setGeometry(client);
  }
  platform_.x11().writeWindowState(id, topmost_);
  platform_.x11().dropMinimiseAndMaximise(id);
  platform_.ensureFonts();  // its controls have text
  widget_->show();
  platform_.x11().flush();  // on its way now: the window manager frames it meanwhile
}

void DialogWindow::hide() {
  widget_->hide();
}

bool DialogWindow::isVisible() const {
  return widget_->isVisible();
}

void DialogWindow::showModal() {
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

void DialogWindow::endModal() {
  if (!modalActive_) return;
  modalEnded_ = true;
  if (modalLoop_ != nullptr) modalLoop_->quit();
}

void DialogWindow::changed(bool repaint) {
  if (repaint) widget_->update();
}

void DialogWindow::setPicture(const Picture& picture) {
  changed(painting_.setPicture(picture));
}

void DialogWindow::setBackColor(Rgb color) {
  changed(painting_.setBackColor(color, widget_->size()));
}

void DialogWindow::clearDrawing() {
  changed(painting_.clearDrawing());
}

float DialogWindow::textWidth(std::string_view text) {
  return platform_.textWidthTwips(font_, text);
}

float DialogWindow::textHeight(std::string_view text) {
  return platform_.textHeightTwips(font_, text);
}

void DialogWindow::print(float x, float y, std::string_view text) {
  platform_.ensureFonts();
  changed(painting_.print(x, y, text, font_, widget_->palette().color(QPalette::WindowText), widget_->size(),
                          widget_->devicePixelRatioF(), platform_.screen()));
}

std::unique_ptr<NativeLabel> DialogWindow::addLabel(const LabelSpec& props) {
  return std::make_unique<QtLabel>(platform_, *widget_, props, font_);
}

void DialogWindow::addLine(const LineSpec& props) {
  changed(painting_.addLine(props));
}

void DialogWindow::addImage(const ImageSpec& props) {
  changed(painting_.addImage(props, platform_.screen()));
}

void DialogWindow::addButton(const ButtonSpec& props, std::function<void()> onClick) {
  auto* button = new QPushButton(QString::fromStdString(props.caption), widget_.get());
  button->setObjectName(QString::fromStdString(props.name));
  button->setGeometry(ToClientPixels(props.rect, platform_.screen()));
  button->setDefault(props.isDefault);
  if (props.isCancel) cancelButton_ = button;
  const std::weak_ptr<bool> alive = alive_;
  QObject::connect(button, &QPushButton::clicked, button, [alive, onClick = std::move(onClick)] {
    const auto owner = alive.lock();
    if (owner && *owner) onClick();
  });
  button->show();
}

std::unique_ptr<NativeTimer> DialogWindow::addTimer(std::function<void()> onTick) {
  return std::make_unique<QtTimer>(std::move(onTick));
}

void DialogWindow::makeTopmost() {
  topmost_ = true;
  // A hidden window gets the state written when it is next shown.
  if (widget_->isVisible()) platform_.x11().requestAbove(static_cast<x11::WindowId>(widget_->winId()));
  widget_->raise();
}

void DialogWindow::setOutline(const std::vector<Rect32>& rects) {
  QRegion region;
  for (const Rect32& r : rects) region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  // An empty mask would mean no mask at all; a region outside the window hides all of it instead.
  if (region.isEmpty()) region = QRegion(-1, -1, 1, 1);
  widget_->setMask(region);
}

void DialogWindow::clearOutline() {
  widget_->clearMask();
}

void DialogWindow::paint(QPainter& painter) {
  painting_.paint(painter, widget_->rect(), widget_->palette().color(QPalette::WindowText),
                  platform_.screen());
}

void DialogWindow::closeRequested() {
  events_.onCloseRequest();
}

void DialogWindow::escapePressed() {
  if (cancelButton_ != nullptr && cancelButton_->isEnabled()) cancelButton_->click();
}

}  // namespace zumbelo::platform::qt

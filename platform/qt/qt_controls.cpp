#include "platform/qt/qt_controls.h"

#include "platform/qt/fonts.h"
#include "platform/qt/label_layout.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/units.h"

namespace zumbelo::platform::qt {

QtLabel::QtLabel(QtPlatform& platform, QWidget& window, const LabelSpec& props, const QFont& windowFont)
    : platform_(platform), label_(new QLabel(&window)) {
  label_->setObjectName(QString::fromStdString(props.name));
  label_->setFont(props.font.face.empty() ? windowFont : ToQFont(props.font, platform.screen().dpiY));
  label_->setAlignment(Qt::AlignTop | (props.centred ? Qt::AlignHCenter : Qt::AlignLeft));
  label_->setTextFormat(Qt::PlainText);
  label_->setAutoFillBackground(!props.transparent);
  label_->setText(QString::fromStdString(props.caption));
  setRect(props.rect);
  label_->show();
}

QtLabel::~QtLabel() {
  if (label_) label_->deleteLater();
}

void QtLabel::setCaption(const std::string& caption) {
  if (!label_) return;
  label_->setText(QString::fromStdString(caption));
  place();
}

void QtLabel::setRect(const TwipsRect& rect) {
  rect_ = ToClientPixels(rect, platform_.screen());
  place();
}

void QtLabel::place() {
  if (!label_) return;
  const QWidget* window = label_->parentWidget();
  if (window == nullptr || label_->text().isEmpty()) {
    label_->setGeometry(rect_);
    return;
  }
  platform_.ensureFonts();
  label_->setGeometry(FitLabelInWindow(rect_, label_->font(), label_->text(), window->height()));
}

QtTimer::QtTimer(std::function<void()> onTick) : ticker_(std::move(onTick)) {}

QtTimer::~QtTimer() = default;

void QtTimer::setInterval(std::uint32_t ms) {
  // The interval it already has leaves the count alone: a handler that sets its own interval at every
  // tick would otherwise drift by its own running time.
  if (ms == interval_) return;
  interval_ = ms;
  // A new interval starts the count afresh.
  ticker_.stop();
  apply();
}

void QtTimer::setEnabled(bool enabled) {
  enabled_ = enabled;
  apply();
}

void QtTimer::apply() {
  const int ms = static_cast<int>(interval_);
  if (enabled_ && ms > 0) {
    // Switching on a running timer leaves its count alone.
    if (!ticker_.isActive()) ticker_.start(std::chrono::milliseconds(ms));
  } else {
    ticker_.stop();
  }
}

}  // namespace zumbelo::platform::qt

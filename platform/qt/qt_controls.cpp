#include "platform/qt/qt_controls.h"

#include <QFontMetrics>
#include <algorithm>

#include "platform/qt/fonts.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/small_text.h"
#include "platform/qt/units.h"

namespace zumbelo::platform::qt {

namespace {

class ShowWatch final : public QObject {
 public:
  ShowWatch(QObject& watched, std::function<void()> onShow) : QObject(&watched), onShow_(std::move(onShow)) {
    watched.installEventFilter(this);
  }

 private:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == kWindowAboutToShow) onShow_();
    return false;
  }
  std::function<void()> onShow_;
};

}  // namespace

QtLabel::QtLabel(QtPlatform& platform, QWidget& window, const LabelSpec& props, const QFont& windowFont)
    : platform_(platform), label_(new QLabel(&window)) {
  label_->setObjectName(QString::fromStdString(props.name));
  label_->setFont(
      LegibleSmallText(props.font.face.empty() ? windowFont : ToQFont(props.font, platform.screen().dpiY)));
  label_->setAlignment(Qt::AlignTop | (props.centred ? Qt::AlignHCenter : Qt::AlignLeft));
  label_->setTextFormat(Qt::PlainText);
  label_->setAutoFillBackground(!props.transparent);
  showWatch_ = new ShowWatch(*label_, [this] {
    takePendingCaption();
    fit();
  });
  setCaption(props.caption);
  setRect(props.rect);
  label_->show();
}

QtLabel::~QtLabel() {
  delete showWatch_;  // it calls back into this label
  if (label_) label_->deleteLater();
}

void QtLabel::setCaption(const std::string& caption) {
  if (!label_) return;
  pendingCaption_ = QString::fromStdString(caption);
  if (label_->isVisible()) takePendingCaption();
  place();
}

void QtLabel::takePendingCaption() {
  if (!label_ || !pendingCaption_) return;
  label_->setText(*pendingCaption_);
  pendingCaption_.reset();
}

void QtLabel::setRect(const TwipsRect& rect) {
  rect_ = ToClientPixels(rect, platform_.screen());
  place();
}

void QtLabel::place() {
  if (!label_) return;
  label_->setGeometry(rect_);
  if (label_->isVisible()) fit();
}

void QtLabel::fit() {
  if (!label_) return;
  QRect at = rect_;
  // A face with a taller ascent than the one the layout was made for would lose its descenders at the
  // window's bottom edge; the text moves up by what it overhangs, never above the window's top.
  if (const QWidget* window = label_->parentWidget(); window != nullptr && !label_->text().isEmpty()) {
    platform_.ensureFonts();
    const QFontMetrics metrics(label_->font());
    const int lastInkRow = at.top() + metrics.ascent() + metrics.tightBoundingRect(label_->text()).bottom();
    const int overhang = lastInkRow - (window->height() - 1);
    if (overhang > 0) at.moveTop(std::max(0, at.top() - overhang));
  }
  label_->setGeometry(at);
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

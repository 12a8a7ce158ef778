/*
 * Setters store a value first and forward it only while a native part exists. Attaching a label
 * discards stored changes, whereas a timer carries its interval and enabled flag over to the new
 * native timer.
 */
#include "app/controls.h"

namespace zumbelo {

void Label::Attach(platform::NativeWindow& window) {
  state_ = design_;
  native_ = window.addLabel(state_);
}

void Label::SetCaption(std::string caption) {
  state_.caption = std::move(caption);
  if (native_) native_->setCaption(state_.caption);
}

void Label::setRect(const platform::TwipsRect& rect) {
  state_.rect = rect;
  if (native_) native_->setRect(rect);
}

void Timer::Attach(platform::NativeWindow& window) {
  native_ = window.addTimer([this] { tick(); });
  native_->setInterval(interval_);
  if (enabled_) native_->setEnabled(true);
}

void Timer::Detach() {
  native_.reset();
}

void Timer::SetInterval(std::uint32_t ms) {
  interval_ = ms;
  if (native_) native_->setInterval(ms);
}

void Timer::SetEnabled(bool on) {
  enabled_ = on;
  if (native_) native_->setEnabled(on);
}

void Timer::tick() {
  if (inHandler_ || !enabled_) return;
  inHandler_ = true;
  struct Reset {
    Timer& timer;
    // A shared copy of the flag, still readable when handler_ has destroyed the timer and its own
    // alive_.
    std::shared_ptr<bool> alive;
    ~Reset() {
      if (*alive) timer.inHandler_ = false;
    }
  } reset{*this, alive_};
  handler_();
}

}  // namespace zumbelo

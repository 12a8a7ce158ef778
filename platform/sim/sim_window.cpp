/*
 * Holds the state of simulated windows, labels and timers and reports changes to the platform's
 * trace. A window creates its labels and timers and hands them to the caller, but they lean on the
 * platform, and labels also on the window, by reference, so those must outlive them. Timers only
 * work out when they are due; the platform owns the clock and finds them through the list they
 * join and leave. Added lines, images and buttons are stored without a trace line.
 */
#include <cstdint>

#include "platform/sim/sim_platform.h"

namespace zumbelo::platform::sim {

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é" is C3 A9, A9 is skipped,
// so the result is 1.
std::size_t CodePoints(std::string_view utf8) {
  std::size_t n = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// Reaches its state through the window's vector and an index, because a later addLabel may
// reallocate the vector and would leave a direct reference dangling.
class SimLabel final : public NativeLabel {
 public:
  SimLabel(SimPlatform& platform, SimWindow& window, std::vector<LabelSpec>& states, std::size_t index)
      : platform_(platform), window_(window), states_(states), index_(index) {
    write();
  }
  void setCaption(const std::string& caption) override {
    states_[index_].caption = caption;
    write();
  }
  void setRect(const TwipsRect& rect) override {
    states_[index_].rect = rect;
    write();
  }

 private:
  void write() {
    const LabelSpec& s = states_[index_];
    platform_.write(platform_.line("label")
                        .str("win", window_.name())
                        .str("name", s.name)
                        .str("caption", s.caption)
                        .num("left", s.rect.left)
                        .num("top", s.rect.top)
                        .num("width", s.rect.width)
                        .num("height", s.rect.height));
  }
  SimPlatform& platform_;
  SimWindow& window_;
  std::vector<LabelSpec>& states_;
  std::size_t index_;
};

}  // namespace

SimTimer::SimTimer(SimPlatform& platform, std::string window, std::function<void()> onTick)
    : platform_(platform), window_(std::move(window)), onTick_(std::move(onTick)) {
  // The platform keeps a bare pointer, so the destructor must take it out again.
  platform_.addTimer(this);
}

SimTimer::~SimTimer() {
  platform_.removeTimer(this);
}

void SimTimer::setInterval(std::uint32_t ms) {
  // A new interval starts the count again; the one it already has keeps it, as on the desktop.
  if (ms != interval_) due_ = platform_.now() + ms;
  interval_ = ms;
  writeState();
}

void SimTimer::setEnabled(bool enabled) {
  // Only the step from off to on starts the count. With interval 50, enabling at 100 gives due
  // 150, and enabling again at 120 leaves it at 150.
  if (enabled && !enabled_) due_ = platform_.now() + interval_;
  enabled_ = enabled;
  writeState();
}

void SimTimer::writeState() {
  platform_.write(platform_.line("timer")
                      .str("win", window_)
                      .boolean("enabled", enabled_)
                      .num("interval", std::int64_t{interval_}));
}

void SimTimer::fire() {
  // Counted from now, not from the old due time: a tick due at 100 but fired at 130 with interval
  // 50 is next due at 180. Set before the handler runs, so that a change the handler makes to the
  // timer stands.
  due_ = platform_.now() + interval_;
  platform_.write(platform_.line("tick").str("win", window_));
  onTick_();
}

SimWindow::SimWindow(SimPlatform& platform, const WindowSpec& props, WindowEvents& events,
                     NativeHandle handle)
    : platform_(platform), props_(props), events_(events), handle_(handle), rect_(props.design) {
  platform_.write(platform_.line("load").str("win", props_.name));
}

SimWindow::~SimWindow() {
  platform_.removeWindow(this);
  platform_.write(platform_.line("unload").str("win", props_.name));
}

void SimWindow::writeGeometry() {
  platform_.write(platform_.line("geom")
                      .str("win", props_.name)
                      .num("left", rect_.left)
                      .num("top", rect_.top)
                      .num("width", rect_.width)
                      .num("height", rect_.height));
}

void SimWindow::setGeometry(const TwipsRect& rect) {
  rect_ = rect;
  writeGeometry();
  // Spent after the trace line, which therefore bears the time before the move.
  platform_.spend(platform_.options().moveCostMs);
}

void SimWindow::setVisible(bool visible) {
  // Repeated calls leave no trace line.
  if (visible_ == visible) return;
  visible_ = visible;
  if (!visible) announced_.reset();
  platform_.write(platform_.line(visible ? "show" : "hide").str("win", props_.name));
}

void SimWindow::show() {
  setVisible(true);
}
void SimWindow::hide() {
  setVisible(false);
}

void SimWindow::showModal() {
  platform_.runModalLoop(*this);
}

void SimWindow::setPicture(const Picture& picture) {
  pictureId_ = picture.id;
  platform_.write(platform_.line("picture").str("win", props_.name).num("shape", std::int64_t{picture.id}));
}

void SimWindow::setBackColor(Rgb color) {
  platform_.write(
      platform_.line("backcolor").str("win", props_.name).ints("rgb", {color.r, color.g, color.b}));
}

void SimWindow::clearDrawing() {
  // Only printed text goes; labels, lines and images stay.
  printed_.clear();
  platform_.write(platform_.line("clear").str("win", props_.name));
}

float SimWindow::textWidth(std::string_view text) {
  return static_cast<float>(platform_.options().glyphWidth * static_cast<double>(CodePoints(text)));
}

float SimWindow::textHeight(std::string_view) {
  return platform_.options().glyphHeight;
}

void SimWindow::print(float x, float y, std::string_view text) {
  printed_.push_back({x, y, std::string(text)});
  platform_.write(platform_.line("print").str("win", props_.name).num("x", x).num("y", y).str("text", text));
}

std::unique_ptr<NativeLabel> SimWindow::addLabel(const LabelSpec& props) {
  labels_.push_back(props);
  // The index is that of the entry just pushed, so the push must come first.
  return std::make_unique<SimLabel>(platform_, *this, labels_, labels_.size() - 1);
}

void SimWindow::addLine(const LineSpec& props) {
  lines_.push_back(props);
}
void SimWindow::addImage(const ImageSpec& props) {
  images_.push_back(props);
}

void SimWindow::addButton(const ButtonSpec& props, std::function<void()> onClick) {
  buttons_.push_back(props);
  // Shares its index with buttons_; clickButton relies on both growing together.
  buttonHandlers_.push_back(std::move(onClick));
}

// Presses the first match only. Any kind other than Enter or Escape looks for the caption "OK".
bool SimWindow::clickButton(ActionKind how) {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const ButtonSpec& b = buttons_[i];
    if (how == ActionKind::Enter ? b.isDefault : how == ActionKind::Escape ? b.isCancel : b.caption == "OK") {
      // Traced before the handler, so the click precedes its effects.
      platform_.write(platform_.line("click").str("win", props_.name).str("name", buttons_[i].name));
      buttonHandlers_[i]();
      return true;
    }
  }
  return false;
}

void SimWindow::announce(std::string_view text) {
  platform_.write(platform_.line("announce").str("win", props_.name).str("text", text));
  // Text announced while the window is hidden is traced but not kept, so showing it later does not
  // bring the name back.
  if (props_.accessibleRole == AccessibleRole::Notification && visible_) announced_ = std::string(text);
}

std::optional<std::string> SimWindow::accessibleName() const {
  if (!visible_) return std::nullopt;
  switch (props_.accessibleRole) {
    case AccessibleRole::None:
      return std::nullopt;
    case AccessibleRole::PushButton:
      return props_.accessibleName;
    case AccessibleRole::Notification:
      // Empty until something is announced while the window is visible.
      return announced_;
  }
  return std::nullopt;
}

std::unique_ptr<NativeTimer> SimWindow::addTimer(std::function<void()> onTick) {
  return std::make_unique<SimTimer>(platform_, props_.name, std::move(onTick));
}

}  // namespace zumbelo::platform::sim

// Controls that live on a form: their design values are kept here, and their native parts are made when
// the form loads and dropped when it unloads, so a reloaded form starts from its design again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit.h"

namespace zumbelo {

class Label {
 public:
  explicit Label(platform::LabelSpec design) : design_(std::move(design)), state_(design_) {}

  void Attach(platform::NativeWindow& window);
  void Detach() { native_.reset(); }

  float Left() const { return state_.rect.left; }
  float Top() const { return state_.rect.top; }
  float Width() const { return state_.rect.width; }
  float Height() const { return state_.rect.height; }
  const std::string& Caption() const { return state_.caption; }

  void SetCaption(std::string caption);
  void SetLeft(float v) { setRect({v, Top(), Width(), Height()}); }
  void SetTop(float v) { setRect({Left(), v, Width(), Height()}); }
  void SetWidth(float v) { setRect({Left(), Top(), v, Height()}); }
  // Moves the label; its height stays as it is.
  void Move(float left, float top, float width) { setRect({left, top, width, Height()}); }

 private:
  void setRect(const platform::TwipsRect& rect);

  platform::LabelSpec design_;
  platform::LabelSpec state_;
  std::unique_ptr<platform::NativeLabel> native_;
};

// A periodic timer. A tick that arrives while the handler of the previous one still runs (inside one of
// its message pumps) is dropped, so the handler never nests. The handler may destroy the timer (ending
// the program from inside a tick unloads its window): nothing touches the timer after that.
class Timer {
 public:
  Timer(std::uint32_t interval, std::function<void()> handler)
      : interval_(interval), handler_(std::move(handler)) {}
  ~Timer() { *alive_ = false; }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void Attach(platform::NativeWindow& window);
  void Detach();

  bool Enabled() const { return enabled_; }
  void SetInterval(std::uint32_t ms);
  void SetEnabled(bool on);

 private:
  void tick();

  std::uint32_t interval_;
  bool enabled_ = false;
  bool inHandler_ = false;
  std::function<void()> handler_;
  std::unique_ptr<platform::NativeTimer> native_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zumbelo

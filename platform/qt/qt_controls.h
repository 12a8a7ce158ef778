// Labels and timers on Qt.
//
// Implemented:
// - labels (a dialog's): a QLabel child at a rectangle in twips, top-aligned, left or centred, with or
//   without a background of its own, in its own font or else the window's, raised to keep their
//   descenders inside the window (label_layout.h)
// - timers: a PreciseTicker (precise_ticker.h); an interval of 0 keeps it still, as does switching it
//   off; setting the interval it already has does not start the count again
#pragma once

#include <QFont>
#include <QLabel>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/qt/precise_ticker.h"
#include "platform/toolkit.h"

namespace zumbelo::platform::qt {

class QtPlatform;

class QtLabel final : public NativeLabel {
 public:
  QtLabel(QtPlatform& platform, QWidget& window, const LabelSpec& props, const QFont& windowFont);
  ~QtLabel() override;

  void setCaption(const std::string& caption) override;
  void setRect(const TwipsRect& rect) override;

 private:
  void place();

  QtPlatform& platform_;
  QPointer<QLabel> label_;  // owned by the window, which may go first
  QRect rect_;              // in client pixels, as the core placed it
};

class QtTimer final : public NativeTimer {
 public:
  explicit QtTimer(std::function<void()> onTick);
  ~QtTimer() override;

  void setInterval(std::uint32_t ms) override;
  void setEnabled(bool enabled) override;

 private:
  void apply();

  PreciseTicker ticker_;
  std::uint32_t interval_ = 0;
  bool enabled_ = false;
};

}  // namespace zumbelo::platform::qt

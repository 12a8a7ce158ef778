// Labels and timers on Qt.
//
// Implemented:
// - labels: a QLabel child at a rectangle in twips, top-aligned, left or centred, with or without a
//   background of its own, in its own font or else the window's, small text legible (small_text.h); a label
//   that runs past its window's bottom edge is raised just enough that its text's descenders stay inside the
//   window; in a hidden window that is measured as the window is about to show (kWindowAboutToShow), so
//   that no face is loaded before the program needs it
// - a hidden window's label takes its caption as the window is about to show: a new text tells the
//   accessibility bridge, whose first use connects to the session bus, and without a bus that has the bus
//   started first, some 20 ms that the charm would otherwise wait for
// - timers: a PreciseTicker (precise_ticker.h); an interval of 0 keeps it still, as does switching it
//   off; setting the interval it already has does not start the count again
#pragma once

#include <QEvent>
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

// Sent to the controls of a window just before it shows: what they put off while it was hidden is done.
inline constexpr QEvent::Type kWindowAboutToShow = static_cast<QEvent::Type>(QEvent::User + 1);

class QtLabel final : public NativeLabel {
 public:
  QtLabel(QtPlatform& platform, QWidget& window, const LabelSpec& props, const QFont& windowFont);
  ~QtLabel() override;

  void setCaption(const std::string& caption) override;
  void setRect(const TwipsRect& rect) override;

 private:
  void place();
  // Hands the label the caption it was given while hidden.
  void takePendingCaption();
  // Raises the text by what it overhangs the window's bottom edge.
  void fit();

  QtPlatform& platform_;
  QPointer<QLabel> label_;  // owned by the window, which may go first
  QPointer<QObject> showWatch_;
  QRect rect_;  // in client pixels, as the core placed it
  std::optional<QString> pendingCaption_;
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

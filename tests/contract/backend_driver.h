// What the backend contract suite needs of a backend besides its platform interface: a clock to let
// events come by, a user's press or close delivered the way the desktop delivers them (queued, heard at
// a later pump), and what the desktop itself says of a window. Each backend's tests give one
// (backend_contract.h).
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

#include "platform/platform.h"

namespace zumbelo::test {

class BackendDriver {
 public:
  virtual ~BackendDriver() = default;

  virtual platform::Platform& platform() = 0;
  // Lets the backend deliver its events, as the program's own loop would, until done() holds or `ms`
  // milliseconds of the backend's clock have passed; gives done(). A deadline is only an upper bound:
  // the wait ends as soon as done() holds.
  virtual bool runUntil(const std::function<bool()>& done, int ms) = 0;
  // The user presses `button` (1 left, 2 right) inside the shown window, which stands at `where`; the
  // press reaches the window's events the way the desktop delivers input, within a runUntil.
  virtual void press(platform::NativeWindow& window, const platform::TwipsRect& where,
                     std::int16_t button) = 0;
  // The desktop asks the shown window at `where` to close (its close box, a window manager's command),
  // delivered the same way.
  virtual void requestClose(platform::NativeWindow& window, const platform::TwipsRect& where) = 0;
  // The program is busy for `ms` milliseconds of the backend's clock without pumping.
  virtual void busy(int ms) = 0;

  // What the desktop says of the window the program named `name` (WindowSpec::name), asked of the
  // system, not of the backend: where it shows it in pixels (none while it is not on the screen),
  // whether it is above every other window shown, and whether an outline cuts it.
  virtual std::optional<platform::Rect32> shownAt(platform::NativeWindow& window, std::string_view name) = 0;
  virtual bool aboveAllOthers(platform::NativeWindow& window, std::string_view name) = 0;
  virtual bool outlined(platform::NativeWindow& window, std::string_view name) = 0;
};

// runUntil for a backend on a real clock: its events are pumped every 2 ms until done() holds or the
// time is up.
inline bool PumpUntil(platform::Platform& platform, const std::function<bool()>& done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return done();
    platform.doEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The rectangle in the screen's pixels, where the desktop shows a window the core put at `r`.
inline platform::Rect32 InPixels(platform::Toolkit& toolkit, const platform::TwipsRect& r) {
  const auto x = [&](double twips) {
    return static_cast<std::int32_t>(std::lround(twips / toolkit.twipsPerPixelX()));
  };
  const auto y = [&](double twips) {
    return static_cast<std::int32_t>(std::lround(twips / toolkit.twipsPerPixelY()));
  };
  return {x(r.left), y(r.top), x(r.left + double{r.width}), y(r.top + double{r.height})};
}

// busy for a backend on a real clock.
inline void SpinFor(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
  }
}

struct BackendUnderTest {
  std::string name;
  std::function<std::unique_ptr<BackendDriver>()> make;
};

inline void PrintTo(const BackendUnderTest& backend, std::ostream* os) {
  *os << backend.name;
}

}  // namespace zumbelo::test

// Keeps the program's unmanaged topmost windows above the managed ones, where the program stacks its
// windows itself: a window manager raises the frame it focuses above everything, override-redirect
// windows included.
//
// Implemented:
// - another client's managed window mapped, or restacked right above one of the program's windows
//   (its ConfigureNotify names that window as the one below it), calls for the topmost ones to be
//   raised again: plain requests, no round trip; moves that restack nothing call for nothing
// - at most a few raises a second: a manager that answers each raise with one of its own would
//   otherwise keep both busy for ever
#pragma once

#include <chrono>
#include <functional>

#include "platform/x11/connection.h"

namespace zumbelo::platform::x11 {

class StackWatch {
 public:
  // `raiseTopmost`: raises the program's topmost windows that show.
  StackWatch(Connection& connection, std::function<void()> raiseTopmost)
      : connection_(connection), raiseTopmost_(std::move(raiseTopmost)) {}
  StackWatch(const StackWatch&) = delete;
  StackWatch& operator=(const StackWatch&) = delete;

  // Starts following the root's children; off X nothing.
  void start();
  // Looks at an event of the connection (an xcb_generic_event_t); never takes it from anyone else.
  void observe(const void* event);

 private:
  using Clock = std::chrono::steady_clock;
  void covered();

  Connection& connection_;
  std::function<void()> raiseTopmost_;
  bool started_ = false;
  Clock::time_point windowStart_{};
  int raisesInWindow_ = 0;
};

}  // namespace zumbelo::platform::x11

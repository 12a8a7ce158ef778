// The program's start, watched until the event loop's first idle moment, so that every start ends in the
// charm or in one line: a display that takes the connection and never answers, or a library stuck in its
// own start (Qt's accessibility bridge waiting for a thread the system would not give it), would leave it
// running for good with nothing to show and nothing said.
//
// Implemented:
// - WatchStart(): the start has kStartSeconds from then; past them one line names the step that was
//   running ("zumbelo: connecting to the X display ':5' did not end within 10 seconds; ending") and
//   the program ends with status 1
// - AllowRestOfStart(): once the display has answered, the rest of the start has kStartSeconds again
//   plus an allowance for the link, since Qt's own start makes dozens of round trips and a slow X link
//   (200 ms a round trip) takes several seconds over them
// - StartStep names the step that runs for as long as it lives; a step inside another names itself
//   until it ends
// - EndStartWatch(): the start is over; the watch goes, unless a quit signal's own watch on the
//   shutdown has taken the alarm (quit_signals.h)
// - StepStillStarting(), safe in a signal handler: the step of a start that has not ended, so that
//   a quit signal's watch does not speak of a shutdown that never began
// - its lines go to the real stderr also while the start holds stderr back
// - the watch is SIGALRM from the real-time interval timer, which a sped-up test clock (libfaketime)
//   leaves as it is
#pragma once

#include <chrono>
#include <string_view>

namespace zumbelo::platform::qt {

inline constexpr unsigned kStartSeconds = 10;

void WatchStart();
// `answered` is how long the display took to take the connection and answer the claim's few requests.
void AllowRestOfStart(std::chrono::steady_clock::duration answered);
void EndStartWatch();

// The seconds the rest of a start has after the display answered in `answered`.
unsigned RestOfStartSeconds(std::chrono::steady_clock::duration answered);

// Null when no start is watched (it ended, or was never watched).
const char* StepStillStarting();
// Whether a start is watched and one of its steps names itself.
bool StartStepNamed();

// Where a line about the start goes: the real stderr, also while a library's writes to it are held
// back (platform/x11/held_errors.h). Safe in a signal handler.
int StartWatchOutput();

class StartStep {
 public:
  // `what` as a line shows it after "zumbelo: ", before " did not end".
  explicit StartStep(std::string_view what);
  ~StartStep();
  StartStep(const StartStep&) = delete;
  StartStep& operator=(const StartStep&) = delete;

 private:
  bool counted_ = false;
};

}  // namespace zumbelo::platform::qt

#include "platform/qt/start_watch.h"

#include <sys/time.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/x11/held_errors.h"

namespace zumbelo::platform::qt {

namespace {

constexpr char kWholeStart[] = "its start";
// Each waited round trip of the claim is worth this many of Qt's start.
constexpr int kRoundTripsPerClaim = 30;
constexpr unsigned kMostSeconds = 600;

// The line's end, with the seconds of the allowance that runs; written before the timer is armed.
char g_overdue[64] = " did not end within 10 seconds; ending\n";

// What the alarm's handler reads, so reachable without an object: the steps' names, innermost last,
// each written before it is published.
constexpr int kDepth = 4;
constexpr std::size_t kStepLength = 1200;  // a display name of 60 characters, each escaped
char g_steps[kDepth][kStepLength] = {};
std::atomic<int> g_named{-1};  // the innermost step with its name in g_steps
std::atomic<bool> g_watching{false};
int g_nesting = 0;  // steps alive; the main thread's alone

const char* InnermostStep() {
  const int named = g_named.load();
  return named >= 0 ? g_steps[named] : kWholeStart;
}

extern "C" void OnStartOverdue(int) {
  constexpr char kName[] = "zumbelo: ";
  const char* step = InnermostStep();
  iovec parts[] = {{const_cast<char*>(kName), sizeof kName - 1},
                   {const_cast<char*>(step), std::strlen(step)},
                   {g_overdue, std::strlen(g_overdue)}};
  [[maybe_unused]] const ssize_t written = writev(StartWatchOutput(), parts, std::size(parts));
  _exit(1);
}

void SetTimer(unsigned seconds) {
  itimerval timer{};
  timer.it_value.tv_sec = static_cast<time_t>(seconds);
  setitimer(ITIMER_REAL, &timer, nullptr);
}

void ArmFor(unsigned seconds) {
  SetTimer(0);  // the handler must never read the line's end half written
  std::snprintf(g_overdue, sizeof g_overdue, " did not end within %u seconds; ending\n", seconds);
  SetTimer(seconds);
}

}  // namespace

void WatchStart() {
  struct sigaction overdue {};
  overdue.sa_handler = OnStartOverdue;
  sigemptyset(&overdue.sa_mask);
  sigaction(SIGALRM, &overdue, nullptr);
  g_watching = true;
  ArmFor(kStartSeconds);
}

unsigned RestOfStartSeconds(std::chrono::steady_clock::duration answered) {
  const auto allowance = std::chrono::round<std::chrono::seconds>(answered * kRoundTripsPerClaim).count();
  return static_cast<unsigned>(std::clamp<long long>(kStartSeconds + allowance, kStartSeconds, kMostSeconds));
}

void AllowRestOfStart(std::chrono::steady_clock::duration answered) {
  if (g_watching) ArmFor(RestOfStartSeconds(answered));
}

void EndStartWatch() {
  if (!g_watching.exchange(false)) return;
  struct sigaction current {};
  sigaction(SIGALRM, nullptr, &current);
  if (current.sa_handler != OnStartOverdue) return;  // the shutdown's watch has it now
  SetTimer(0);
  std::signal(SIGALRM, SIG_DFL);
}

const char* StepStillStarting() {
  return g_watching ? InnermostStep() : nullptr;
}

bool StartStepNamed() {
  return g_watching && g_named.load() >= 0;
}

int StartWatchOutput() {
  return x11::HeldErrors::RealErrors();
}

StartStep::StartStep(std::string_view what) {
  if (!g_watching) return;
  counted_ = true;
  if (++g_nesting > kDepth) return;  // deeper still: the outer name stands
  char* slot = g_steps[g_nesting - 1];
  const std::size_t length = std::min(what.size(), kStepLength - 1);
  std::memcpy(slot, what.data(), length);
  slot[length] = '\0';
  g_named = g_nesting - 1;
}

StartStep::~StartStep() {
  if (!counted_) return;
  --g_nesting;
  g_named = std::min(g_nesting, kDepth) - 1;
}

}  // namespace zumbelo::platform::qt

// Thousands of random scripts on the simulated desktop, each checked for what the program promises: it
// ends cleanly, its trace is well formed and ends in exit, the drag setting is as it was found, no press
// acts while a draw runs, the program holds the charm where each drag left it, and every finished draw
// leaves the bean and the sparks hidden and the slip on the floor line. A failing script is printed with
// its seed, ready to replay with zumbelo-sim.
//
//   random_scripts_test [--first-seed S] [--scripts N] [--soak] [GoogleTest flags]
//
// --soak runs a million scripts from the first seed instead of the default thousand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/program.h"
#include "charm/popup_menu_tree.h"
#include "platform/sim/script.h"
#include "platform/sim/sim_platform.h"
#include "random_script.h"
#include "scene_invariants.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace zumbelo::test {
namespace {

constexpr std::uint64_t kDefaultScripts = 1000;
constexpr std::uint64_t kSoakScripts = 1'000'000;
// Far beyond what one script takes, even under the sanitizers: a script that runs this long hangs.
constexpr unsigned kScriptSeconds = 60;

struct SeedRange {
  std::uint64_t first = 1;
  std::uint64_t count = kDefaultScripts;
};
SeedRange g_seeds;

// The script running now, ready for a crash, a sanitizer report or a hang to print: those end the
// process before any test can report it.
char g_running[16384];
std::size_t g_runningLength = 0;

void NoteRunning(std::uint64_t seed, const std::vector<std::string>& args) {
  const std::string note = "\nthe random script running was seed " + std::to_string(seed) +
                           ":\n  zumbelo-sim " + ShellWords(args) + "\n";
  g_runningLength = std::min(note.size(), sizeof g_running);
  std::memcpy(g_running, note.data(), g_runningLength);
}

void PrintRunning() {
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, g_running, g_runningLength);
}

extern "C" void OnHang(int) {
  const char what[] = "\nA random script hung.";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, what, sizeof what - 1);
  PrintRunning();
  _exit(1);
}

extern "C" void OnCrash(int signal) {
  PrintRunning();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void NoteScriptsOnSuddenEnds() {
  std::signal(SIGALRM, OnHang);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(PrintRunning);  // the sanitizers own the crash signals
#else
  for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, OnCrash);
#endif
}

struct Outcome {
  std::vector<std::string> problems;
  int finishedDraws = 0;
  int busyPresses = 0;
  std::size_t lines = 0;
};

Outcome RunScript(const std::vector<std::string>& args) {
  Outcome outcome;
  const platform::sim::ParseResult parsed = platform::sim::ParseCommandLine(args, MenuCommandNames());
  if (!parsed.commandLine) {
    outcome.problems.push_back("zumbelo-sim refuses the script: " + parsed.error);
    return outcome;
  }
  const platform::sim::SimOptions& options = parsed.commandLine->options;
  SceneInvariants invariants;
  platform::sim::SimPlatform sim(options, invariants.trace());
  sim.setActions(parsed.commandLine->actions);
  Program program(sim);
  invariants.watch(program.scene(), sim);
  try {
    if (const int status = sim.run(program); status != 0)
      outcome.problems.push_back("the run ended with status " + std::to_string(status));
  } catch (const std::exception& e) {
    outcome.problems.push_back(std::string("the run threw: ") + e.what());
  }
  if (invariants.lastOp() != "exit")
    outcome.problems.push_back("the trace ends in " + invariants.lastOp() + ", not exit");
  if (sim.dragFullWindows() != options.dragFullWindows)
    outcome.problems.push_back("the drag setting ends at " + std::to_string(sim.dragFullWindows()) +
                               ", not " + std::to_string(options.dragFullWindows));
  // The script ends by running every timer out, then asking to quit: a draw still running there is stuck.
  const auto quitRequests = std::count(args.begin(), args.end(), "close");
  if (invariants.quitRequests() == quitRequests && invariants.busyAtLastQuitRequest())
    outcome.problems.push_back("a draw is stuck: still busy once every timer had run out");
  for (const std::string& v : invariants.violations()) outcome.problems.push_back(v);
  outcome.finishedDraws = invariants.finishedDraws();
  outcome.busyPresses = invariants.busyPresses();
  outcome.lines = invariants.lines();
  return outcome;
}

TEST(RandomScripts, KeepTheProgramsPromises) {
  NoteScriptsOnSuddenEnds();
  constexpr int kReportedFailures = 3;
  int failures = 0;
  long draws = 0;
  long busyPresses = 0;
  std::size_t lines = 0;
  for (std::uint64_t seed = g_seeds.first; seed < g_seeds.first + g_seeds.count; ++seed) {
    const std::vector<std::string> args = RandomCommandLine(seed);
    NoteRunning(seed, args);
    alarm(kScriptSeconds);
    const Outcome outcome = RunScript(args);
    alarm(0);
    draws += outcome.finishedDraws;
    busyPresses += outcome.busyPresses;
    lines += outcome.lines;
    if (outcome.problems.empty()) continue;
    std::string problems;
    for (const std::string& p : outcome.problems) problems += "\n  " + p;
    ADD_FAILURE() << "seed " << seed << ":" << problems << "\nreplay:\n  zumbelo-sim " << ShellWords(args);
    if (++failures == kReportedFailures) break;
  }
  std::cout << g_seeds.count << " scripts from seed " << g_seeds.first << ": " << draws << " draws finished, "
            << busyPresses << " presses while busy, " << lines << " trace lines\n";
}

}  // namespace
}  // namespace zumbelo::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  auto& seeds = zumbelo::test::g_seeds;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--soak") {
      seeds.count = zumbelo::test::kSoakScripts;
    } else if ((arg == "--first-seed" || arg == "--scripts") && i + 1 < argc) {
      (arg == "--first-seed" ? seeds.first : seeds.count) = std::stoull(argv[++i]);
    } else {
      std::cerr << "random_scripts_test: unknown argument " << arg << "\n";
      return 2;
    }
  }
  return RUN_ALL_TESTS();
}

// How many whole draws a second the core runs on the simulated desktop, in process: startup, then ten
// draws (a press, a pick, every tick, frame and rise step of the virtual clock), each run in full.
// SimulatedDraws keeps no trace; SimulatedDrawsWithTrace formats every trace line as zumbelo-sim does
// and drops it, so the difference is the trace's own cost.
#include <benchmark/benchmark.h>

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/program.h"
#include "charm/popup_menu_tree.h"
#include "fortune/categories.h"
#include "platform/sim/script.h"
#include "platform/sim/sim_platform.h"

namespace {

constexpr int kDrawsPerRun = 10;

class Discard final : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

std::vector<zumbelo::platform::sim::Action> DrawActions() {
  std::vector<std::string> args;
  for (int i = 0; i < kDrawsPerRun; ++i) {
    args.push_back("press:2");
    args.push_back("pick:gogo(" + std::to_string(i % zumbelo::kCategoryCount) + ")");
    args.push_back("idle");
  }
  auto parsed = zumbelo::platform::sim::ParseCommandLine(args, zumbelo::MenuCommandNames());
  return parsed.commandLine ? parsed.commandLine->actions : std::vector<zumbelo::platform::sim::Action>{};
}

template <bool kWithTrace>
void RunDraws(benchmark::State& state) {
  namespace sim = zumbelo::platform::sim;
  const std::vector<sim::Action> actions = DrawActions();
  if (actions.empty()) {
    state.SkipWithError("the draw script does not parse");
    return;
  }
  Discard discard;
  std::ostream out(&discard);
  for (auto _ : state) {
    auto platform = kWithTrace ? std::make_unique<sim::SimPlatform>(sim::SimOptions{}, out)
                               : std::make_unique<sim::SimPlatform>(sim::SimOptions{});
    platform->setActions(actions);
    zumbelo::Program program(*platform);
    benchmark::DoNotOptimize(platform->run(program));
  }
  state.SetItemsProcessed(state.iterations() * kDrawsPerRun);
}

void SimulatedDraws(benchmark::State& state) {
  RunDraws<false>(state);
}
void SimulatedDrawsWithTrace(benchmark::State& state) {
  RunDraws<true>(state);
}
BENCHMARK(SimulatedDraws)->Unit(benchmark::kMillisecond);
BENCHMARK(SimulatedDrawsWithTrace)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

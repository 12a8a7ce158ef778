// A program running on the simulated desktop, driven from a test: the same command line zumbelo-sim
// takes, and the trace it wrote, line by line.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/sim/script.h"
#include "platform/sim/sim_platform.h"
#include "support/trace_json.h"

namespace zumbelo::test {

class SimSession {
 public:
  // Parses options and actions as zumbelo-sim does; a bad command line fails the test.
  explicit SimSession(const std::vector<std::string>& args);

  // Runs startup, then the actions, to the end; nothing is recorded afterwards.
  void Run();
  // Runs startup only, and keeps recording while the test drives the scene.
  void Start();

  platform::sim::SimPlatform& sim() { return *platform_; }
  Scene& scene() { return program_->scene(); }

  std::vector<std::string> Lines() const;
  // Lines whose op is `op`.
  std::vector<std::string> Lines(const std::string& op) const;
  std::string Trace() const { return out_.str(); }

 private:
  std::ostringstream out_;
  std::unique_ptr<platform::sim::SimPlatform> platform_;
  std::unique_ptr<Program> program_;
};

std::vector<std::string> SplitLines(const std::string& text);

}  // namespace zumbelo::test

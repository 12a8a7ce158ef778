/*
 * Builds a simulated platform and a program on it from command-line words, runs them, and cuts the
 * trace collected in out_ into lines.
 */
#include "support/sim_session.h"

#include <gtest/gtest.h>

#include "charm/popup_menu_tree.h"

namespace zumbelo::test {

SimSession::SimSession(const std::vector<std::string>& args) {
  platform::sim::ParseResult parsed = platform::sim::ParseCommandLine(args, MenuCommandNames());
  if (!parsed.commandLine) {
    ADD_FAILURE() << "bad command line: " << parsed.error;
    // ADD_FAILURE does not leave the constructor, so a default command line keeps the dereferences
    // below valid.
    parsed.commandLine.emplace();
  }
  platform_ = std::make_unique<platform::sim::SimPlatform>(parsed.commandLine->options, out_);
  platform_->setActions(parsed.commandLine->actions);
  program_ = std::make_unique<Program>(*platform_);
}

void SimSession::Run() {
  platform_->run(*program_);
}

void SimSession::Start() {
  platform_->start(*program_);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b"; empty text gives none.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Splits the whole trace afresh on each call, so earlier results do not grow.
std::vector<std::string> SimSession::Lines() const {
  return SplitLines(out_.str());
}

std::vector<std::string> SimSession::Lines(const std::string& op) const {
  std::vector<std::string> matching;
  for (const std::string& line : Lines())
    if (HasOp(line, op)) matching.push_back(line);
  return matching;
}

}  // namespace zumbelo::test

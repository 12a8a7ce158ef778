#include "platform/qt/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace zumbelo::platform::qt {
namespace {

struct Read {
  CommandLineOutcome outcome;
  std::string out;
  std::string err;
};

Read ReadArgs(std::vector<const char*> args) {
  args.insert(args.begin(), "/usr/bin/zumbelo");
  std::ostringstream out;
  std::ostringstream err;
  const CommandLineOutcome outcome = ReadCommandLine(args, "1.2.3", out, err);
  return {outcome, out.str(), err.str()};
}

TEST(CommandLine, HelpAndVersionPrintAndEndWithZero) {
  const Read help = ReadArgs({"--help"});
  EXPECT_EQ(help.outcome.exitStatus, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: zumbelo ")) << help.out;
  EXPECT_NE(help.out.find("--version"), std::string::npos);
  EXPECT_EQ(help.err, "");

  const Read version = ReadArgs({"--version"});
  EXPECT_EQ(version.outcome.exitStatus, 0);
  EXPECT_EQ(version.out, "zumbelo 1.2.3\n");
  EXPECT_EQ(version.err, "");

  // Whatever comes first decides, as with any option parser that stops at --help.
  EXPECT_EQ(ReadArgs({"-display", ":0", "--version"}).out, "zumbelo 1.2.3\n");
}

TEST(CommandLine, QtOptionsStartTheProgram) {
  const std::vector<std::vector<const char*>> cases = {
      {},
      {"-display", ":3"},
      {"--display", ":3"},
      {"-platform", "offscreen"},
      {"-platform", "xcb", "-reverse", "-style", "Fusion"},
      {"-sync"},
  };
  for (const auto& args : cases) {
    const Read read = ReadArgs(args);
    EXPECT_FALSE(read.outcome.exitStatus.has_value()) << (args.empty() ? "(none)" : args[0]);
    EXPECT_EQ(read.out + read.err, "");
  }
}

TEST(CommandLine, AnythingElseIsOneLineOnStderrAndStatusTwo) {
  const std::vector<std::pair<std::vector<const char*>, std::string>> cases = {
      {{"--frobnicate"}, "zumbelo: unknown option '--frobnicate' (try 'zumbelo --help')\n"},
      {{"-h"}, "zumbelo: unknown option '-h' (try 'zumbelo --help')\n"},
      {{"fortune.txt"}, "zumbelo: unexpected argument 'fortune.txt' (try 'zumbelo --help')\n"},
      {{"-display"}, "zumbelo: option '-display' needs a value (try 'zumbelo --help')\n"},
      {{"-platform", "xcb", "extra"}, "zumbelo: unexpected argument 'extra' (try 'zumbelo --help')\n"},
  };
  for (const auto& [args, message] : cases) {
    const Read read = ReadArgs(args);
    EXPECT_EQ(read.outcome.exitStatus, 2) << args[0];
    EXPECT_EQ(read.err, message);
    EXPECT_EQ(read.out, "");
  }
}

}  // namespace
}  // namespace zumbelo::platform::qt

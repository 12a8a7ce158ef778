/*
 * Feeds argument lists to ReadCommandLine and compares the outcome and the text on both streams.
 * ReadArgs puts the program's path in front and supplies the version, two style names and the
 * environment from a map, so the styles installed and the variables set on the machine play no
 * part. The outcomes here are of three kinds: no exit status, and the program starts; 0, with text
 * on the output stream; or 2, with one line on the error stream. A start can still leave a notice
 * on the error stream.
 */
#include "platform/qt/command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zumbelo::platform::qt {
namespace {

// Both streams' text is kept beside the outcome, whose exitStatus is empty when the program should
// go on and start.
struct Read {
  CommandLineOutcome outcome;
  std::string out;
  std::string err;
};

Read ReadArgs(std::vector<const char*> args, const std::map<std::string, std::string>& environment = {}) {
  // The path goes first, as in argv. The list holds bare pointers, so the strings behind them must
  // last until the call returns.
  args.insert(args.begin(), "/usr/bin/zumbelo");
  std::ostringstream out;
  std::ostringstream err;
  const CommandLineOutcome outcome =
      ReadCommandLine(args, "1.2.3", {"Windows", "Fusion"}, out, err, [&](const char* name) {
        const auto it = environment.find(name);
        // A variable missing from the map reads as unset, nullopt, which is not the same as one
        // set to an empty string.
        return it == environment.end() ? std::nullopt : std::optional<std::string>(it->second);
      });
  return {outcome, out.str(), err.str()};
}

TEST(CommandLine, ALongArgumentIsCutShortInTheMessage) {
  // 200 * 1024 = 204800, the count the message has to give in place of the full text. It is a
  // named string so that it outlives the pointer handed over.
  const std::string huge(200 * 1024, 'x');
  const Read read = ReadArgs({huge.c_str()});
  EXPECT_EQ(read.outcome.exitStatus, 2);
  EXPECT_LT(read.err.size(), 200u) << read.err.substr(0, 300);
  EXPECT_NE(read.err.find("(204800 bytes)"), std::string::npos) << read.err.substr(0, 300);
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

  // Beside options it understands, wherever they stand; of the two the first decides.
  EXPECT_EQ(ReadArgs({"-display", ":0", "--version"}).out, "zumbelo 1.2.3\n");
  EXPECT_EQ(ReadArgs({"--version", "-reverse"}).out, "zumbelo 1.2.3\n");
  EXPECT_EQ(ReadArgs({"--version", "--help"}).out, "zumbelo 1.2.3\n");
  EXPECT_TRUE(ReadArgs({"--help", "--version"}).out.starts_with("Usage: "));
}

TEST(CommandLine, AnythingNotUnderstoodIsStatusTwoWhereverItStands) {
  // The whole list is checked before help or version is acted on, so a mistake after --help still
  // wins and nothing goes to the output stream.
  const std::vector<std::pair<std::vector<const char*>, std::string>> cases = {
      {{"--help", "--bogus"}, "unknown option '--bogus'"},
      {{"--version", "extra"}, "unexpected argument 'extra'"},
      {{"extra", "--version"}, "unexpected argument 'extra'"},
      {{"--help", "-display"}, "option '-display' needs a value"},
      {{"--version", "-style", "NoSuch"}, "no style 'NoSuch' here"},
      {{"--help", "-sync"}, "Qt's option '-sync' is not passed on to Qt"},
  };
  for (const auto& [args, said] : cases) {
    const Read read = ReadArgs(args);
    // args[1] exists because each case above has two arguments or more.
    EXPECT_EQ(read.outcome.exitStatus, 2) << args[0] << " " << args[1];
    EXPECT_EQ(read.out, "") << args[0] << " " << args[1];
    EXPECT_NE(read.err.find(said), std::string::npos) << read.err;
  }
}

TEST(CommandLine, AnOptionWithAValueIsGivenOnce) {
  // Qt would take the last of them, the program's own checks the first.
  const std::vector<std::vector<const char*>> cases = {
      {"-platform", "offscreen", "-platform", "vnc"}, {"-platform", "xcb", "--platform", "offscreen"},
      {"-display", ":0", "-display", ":1"},           {"--display", ":0", "-display", ":0"},
      {"-style", "Fusion", "-style", "Windows"},      {"-name", "a", "-reverse", "-name", "b"},
  };
  // The repeated option stands next to last in each case, so args[args.size() - 2] is its second
  // spelling, the one the message must quote. One dash or two name the same option, and giving the
  // same value again is refused too.
  for (const auto& args : cases) {
    const Read read = ReadArgs(args);
    EXPECT_EQ(read.outcome.exitStatus, 2) << args[0];
    EXPECT_EQ(read.err, std::string("zumbelo: option '") + args[args.size() - 2] +
                            "' given twice (try 'zumbelo --help')\n");
  }
  // A flag without a value may be repeated.
  EXPECT_FALSE(ReadArgs({"-reverse", "-reverse"}).outcome.exitStatus.has_value());
  EXPECT_EQ(ReadArgs({"--display", ":7"}).outcome.display, ":7");
  EXPECT_FALSE(ReadArgs({}).outcome.display.has_value());
  EXPECT_EQ(ReadArgs({"-reverse", "--name", "charm"}).outcome.name, "charm");
  EXPECT_FALSE(ReadArgs({}).outcome.name.has_value());
}

TEST(CommandLine, QtStyleOverrideIsCheckedAsStyleIs) {
  // A bad style from the environment does not stop the start, unlike one given by -style: it is
  // reported and the variable is listed as ignored. The escape and bell characters must come out
  // as visible text, or printing the message would act on the terminal.
  const Read wrong = ReadArgs({}, {{"QT_STYLE_OVERRIDE", "\x1b]0;PWN\a"}});
  EXPECT_FALSE(wrong.outcome.exitStatus.has_value());
  EXPECT_EQ(
      wrong.err,
      "zumbelo: ignoring QT_STYLE_OVERRIDE='\\e]0;PWN\\x07', a style not installed here; the styles are "
      "Windows, Fusion\n");
  EXPECT_EQ(wrong.outcome.ignoredEnvironment, std::vector<std::string>{"QT_STYLE_OVERRIDE"});

  // An installed one, an empty one, or one -style overrides, is left to Qt.
  for (const auto& [args, value] : std::vector<std::pair<std::vector<const char*>, std::string>>{
           {{}, "fusion"}, {{}, ""}, {{"-style", "Fusion"}, "NoSuch"}}) {
    // The value fusion passes for Fusion, so names are matched without regard to case.
    const Read read = ReadArgs(args, {{"QT_STYLE_OVERRIDE", value}});
    EXPECT_EQ(read.err, "") << value;
    EXPECT_TRUE(read.outcome.ignoredEnvironment.empty()) << value;
  }
  // Not a start: nothing said of it.
  EXPECT_EQ(ReadArgs({"--version"}, {{"QT_STYLE_OVERRIDE", "NoSuch"}}).err, "");
}

TEST(CommandLine, MenuAsksForTheMenuAndStillStartsTheProgram) {
  const Read plain = ReadArgs({});
  EXPECT_FALSE(plain.outcome.openMenu);
  for (const auto& args : std::vector<std::vector<const char*>>{{"--menu"}, {"-display", ":3", "--menu"}}) {
    const Read read = ReadArgs(args);
    // --menu only sets a flag: the exit status stays empty, so the start goes on.
    EXPECT_EQ(read.outcome.exitStatus, std::nullopt);
    EXPECT_TRUE(read.outcome.openMenu);
    EXPECT_EQ(read.err, "");
  }
  EXPECT_NE(ReadArgs({"--help"}).out.find("--menu"), std::string::npos);
  // One dash is Qt's spelling, not this option's.
  EXPECT_EQ(ReadArgs({"-menu"}).outcome.exitStatus, 2);
}

TEST(CommandLine, QtOptionsStartTheProgram) {
  const std::vector<std::vector<const char*>> cases = {
      {},
      {"-display", ":3"},
      {"--display", ":3"},
      {"-platform", "offscreen"},
      {"-platform", "xcb", "-reverse", "-style", "Fusion"},
      {"--style", "fusion"},
      {"-platformtheme", "gtk3", "-name", "charm", "-session", "10d3f1a2b"},
  };
  for (const auto& args : cases) {
    const Read read = ReadArgs(args);
    // The first case is empty and has no args[0] to name.
    EXPECT_FALSE(read.outcome.exitStatus.has_value()) << (args.empty() ? "(none)" : args[0]);
    EXPECT_EQ(read.out + read.err, "");
  }
}

// The messages are compared whole. An option that follows is not taken as a value, so -display
// before -style lacks one, and an empty value counts as missing. Line breaks and escape characters
// are written out, which keeps the message to one line.
TEST(CommandLine, AnythingElseIsOneLineOnStderrAndStatusTwo) {
  const std::vector<std::pair<std::vector<const char*>, std::string>> cases = {
      {{"--frobnicate"}, "zumbelo: unknown option '--frobnicate' (try 'zumbelo --help')\n"},
      {{"-h"}, "zumbelo: unknown option '-h' (try 'zumbelo --help')\n"},
      {{"fortune.txt"}, "zumbelo: unexpected argument 'fortune.txt' (try 'zumbelo --help')\n"},
      {{"-display"}, "zumbelo: option '-display' needs a value (try 'zumbelo --help')\n"},
      {{"-platform", "xcb", "extra"}, "zumbelo: unexpected argument 'extra' (try 'zumbelo --help')\n"},
      {{"-display", "-style", "Fusion"}, "zumbelo: option '-display' needs a value (try 'zumbelo --help')\n"},
      {{"-display", ""}, "zumbelo: option '-display' needs a value (try 'zumbelo --help')\n"},
      // Qt's options for debugging, plugins and files it would read whole: not a desktop user's
      {{"-stylesheet", "/dev/zero"},
       "zumbelo: Qt's option '-stylesheet' is not passed on to Qt (try 'zumbelo --help')\n"},
      {{"--platformpluginpath", "/tmp"},
       "zumbelo: Qt's option '--platformpluginpath' is not passed on to Qt (try 'zumbelo --help')\n"},
      {{"-sync"}, "zumbelo: Qt's option '-sync' is not passed on to Qt (try 'zumbelo --help')\n"},
      {{"-nograb"}, "zumbelo: Qt's option '-nograb' is not passed on to Qt (try 'zumbelo --help')\n"},
      {{"-style", "No\nSuch"},
       "zumbelo: no style 'No\\nSuch' here; the styles are Windows, Fusion (try 'zumbelo --help')\n"},
      // What it repeats of an argument stays on one short line.
      {{"--a\nb"}, "zumbelo: unknown option '--a\\nb' (try 'zumbelo --help')\n"},
      {{"x\x1b[2J"}, "zumbelo: unexpected argument 'x\\e[2J' (try 'zumbelo --help')\n"},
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

/*
 * Checks the whole argument list in one pass and turns it into an outcome: start the program, or
 * end with a status. The pass only collects; help and version are printed after it, so a bad
 * argument anywhere wins over them. The style variable of the environment is looked at last, and
 * only for a real start without -style. Arguments are viewed in place and never changed, so Qt can
 * read the same list afterwards.
 */
#include "platform/qt/command_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/common/echoed_text.h"

namespace zumbelo::platform::qt {

namespace {

constexpr int kUsageError = 2;
constexpr char kName[] = "zumbelo";
constexpr char kStyleOverride[] = "QT_STYLE_OVERRIDE";

// The Qt options passed on, without their leading dash.
constexpr auto kPassedWithValue =
    std::to_array<std::string_view>({"display", "style", "platform", "platformtheme", "session", "name"});
constexpr auto kPassedFlags = std::to_array<std::string_view>({"reverse"});
// Qt's other options, refused by name so that the message can say why.
constexpr auto kQtsOthers = std::to_array<std::string_view>(
    {"platformpluginpath", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle", "geometry", "title",
     "visual", "stylesheet", "dialogs", "widgetcount", "nograb", "dograb", "sync", "testability",
     "qmljsdebugger"});

bool Contains(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Names of different length never match, since both ends are given to std::equal. The characters
// are taken as unsigned because std::tolower is undefined for negative values.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Qt takes its options with one dash or two.
std::string_view WithoutDashes(std::string_view arg) {
  // "--name" and "-name" both give "name". An argument without a dash gives an empty view, which
  // is in none of the option lists, so it falls through to the last refusal.
  if (arg.starts_with("--")) return arg.substr(2);
  if (arg.starts_with("-")) return arg.substr(1);
  return {};
}

// Puts the separator before every name but the first: "a" and "b" give "a, b", and no names give
// an empty string.
std::string Listed(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

void PrintHelp(std::ostream& out) {
  out << "Usage: " << kName << " [--help | --version | --menu] [QT_OPTION...]\n"
      << "A fortune-slip charm for the desktop: a small wooden tablet stands above the taskbar.\n"
      << "Press it with the right mouse button and pick what to divine; drag it with the left one.\n"
      << "\n"
      << "  --help               show this help and exit\n"
      << "  --version            show the version and exit\n"
      << "  --menu               open the menu of the Zumbelo running on this display (starting one if\n"
      << "                       none runs) beside its charm, for the arrow keys, Return and Escape\n"
      << "\n"
      << "The Qt options it passes on:\n"
      << "  -display DISPLAY     the X display to run on, instead of DISPLAY\n"
      << "  -style NAME          the widget style of its menu and dialog\n"
      << "  -platformtheme NAME  the platform theme Qt follows\n"
      << "  -reverse             lay its menu and dialog out right to left\n"
      << "  -name NAME           the name its windows give the window manager\n"
      << "  -session ID          what a session manager passes when it restarts the program\n"
      << "  -platform NAME       xcb for X11 (XWayland on a Wayland session), or wayland for a native\n"
      << "                       Wayland client where one can be had; any other is overridden\n"
      << "Each of them may be given once; anything else is an error (status 2).\n";
}

bool IsInstalled(const std::vector<std::string>& styles, std::string_view name) {
  return std::any_of(styles.begin(), styles.end(),
                     [&](const std::string& style) { return SameIgnoringCase(style, name); });
}

enum class Request { Run, Help, Version };

// Starts from a fresh outcome, so an ending carries nothing of what was collected before it, such
// as openMenu.
CommandLineOutcome Ended(int status) {
  CommandLineOutcome outcome;
  outcome.exitStatus = status;
  return outcome;
}

}  // namespace

// Keeps a variable set to nothing apart from one not set. The value is copied, as a later change
// of the environment may invalidate getenv's pointer.
std::optional<std::string> ProcessEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

CommandLineOutcome ReadCommandLine(std::span<const char* const> argv, std::string_view version,
                                   const std::vector<std::string>& styles, std::ostream& out,
                                   std::ostream& err, const EnvironmentLookup& environment) {
  // Prints the one line and gives the outcome to return, so each check can refuse in a single
  // statement. Callers pass foreign text through Echoed() first.
  const auto fail = [&](const std::string& message) {
    err << kName << ": " << message << " (try '" << kName << " --help')\n";
    return Ended(kUsageError);
  };
  Request request = Request::Run;
  CommandLineOutcome outcome;
  // Holds the option names without dashes, so "-name a --name b" counts as given twice. The views
  // point into argv or its strings, which outlive the call.
  std::set<std::string_view> given;
  bool styleGiven = false;
  // Also stops at a null entry, so a span that includes argv's closing null pointer works.
  for (std::size_t i = 1; i < argv.size() && argv[i] != nullptr; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--menu") {
      outcome.openMenu = true;
      continue;
    }
    // Only the first of the two is kept, and reading goes on: "--version --help" prints the
    // version, while "--version --bogus" is refused with status 2.
    if (arg == "--help" || arg == "--version") {
      if (request == Request::Run) request = arg == "--help" ? Request::Help : Request::Version;
      continue;
    }
    const std::string_view option = WithoutDashes(arg);
    // A flag is not recorded in `given`, so repeating it is allowed.
    if (Contains(kPassedFlags, option)) continue;
    if (Contains(kPassedWithValue, option)) {
      // A value that looks like an option is one forgotten: Qt would read it as that option.
      const bool hasValue = i + 1 < argv.size() && argv[i + 1] != nullptr && *argv[i + 1] != '\0';
      // hasValue is tested first because the next argument may not exist. As a result no value can
      // begin with a dash: "-name -x" is refused as lacking its value.
      if (!hasValue || *argv[i + 1] == '-') return fail("option " + Echoed(arg) + " needs a value");
      if (!given.insert(option).second) return fail("option " + Echoed(arg) + " given twice");
      // Steps over the value, which the loop would otherwise read as an argument of its own and
      // refuse.
      const std::string_view value = argv[++i];
      // Style is the one option whose value is checked here. An unknown name is refused with the
      // list of those that would do.
      if (option == "style") {
        if (!IsInstalled(styles, value))
          return fail("no style " + Echoed(value) + " here; the styles are " + Listed(styles));
        styleGiven = true;
      }
      // Only these two values are copied into the outcome; those of the other options stay in argv
      // alone.
      if (option == "display") outcome.display = std::string(value);
      if (option == "name") outcome.name = std::string(value);
      continue;
    }
    // Has to come before the general dash test, which would call these options unknown.
    if (Contains(kQtsOthers, option)) return fail("Qt's option " + Echoed(arg) + " is not passed on to Qt");
    if (arg.starts_with("-")) return fail("unknown option " + Echoed(arg));
    return fail("unexpected argument " + Echoed(arg));
  }
  // Ends before the environment is looked at, so asking for help or the version never prints the
  // warning about the style variable.
  if (request == Request::Help) {
    PrintHelp(out);
    return Ended(0);
  }
  if (request == Request::Version) {
    out << kName << " " << version << "\n";
    return Ended(0);
  }
  // Qt takes -style before its environment twin, and says what it cannot use of the twin as it found it.
  if (const auto style = environment(kStyleOverride); !styleGiven && style && !style->empty()) {
    // Unlike a bad -style this does not end the program: exitStatus stays empty, and the
    // variable's name goes to the caller, who has to unset it before Qt starts. A variable set to
    // nothing counts as not given.
    if (!IsInstalled(styles, *style)) {
      err << kName << ": ignoring " << kStyleOverride << "=" << Echoed(*style)
          << ", a style not installed here; the styles are " << Listed(styles) << "\n";
      outcome.ignoredEnvironment.emplace_back(kStyleOverride);
    }
  }
  return outcome;
}

}  // namespace zumbelo::platform::qt

// The simulated desktop's settings and the scripted user actions, as zumbelo-sim takes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zumbelo::platform::sim {

struct SimOptions {
  int screenWidthPx = 1024;
  int screenHeightPx = 768;
  float tppX = 15;
  float tppY = 15;
  std::int32_t cyFullScreen = 719;
  std::int32_t cyCaption = 19;
  std::int32_t dragFullWindows = 0;
  std::vector<double> rnd;
  std::uint64_t seed = 1;
  float glyphWidth = 180;
  float glyphHeight = 180;
  std::string failCall;  // "ExtCreateRegion" or "SetWindowRgn"; empty for none
  int failOnCall = 1;
  // Virtual milliseconds each move or resize of a window takes the program, as drawing does on a busy
  // desktop; 0 makes the program's own work take no time.
  std::uint32_t moveCostMs = 0;
};

enum class ActionKind {
  Press,
  Pick,
  Dismiss,
  Drag,
  Ok,
  Enter,
  Wait,
  Idle,
  Close,
  CloseWindow,
  Escape,       // Escape in the version dialog
  Activate,     // assistive technology presses the charm
  MenuRequest,  // another start of the program asks for the menu
};

struct Action {
  ActionKind kind;
  std::string text;    // the action as written, for "skipped" lines
  std::int32_t a = 0;  // button, dx or milliseconds
  std::int32_t b = 0;  // dy
  std::string item;    // the menu item of a pick, e.g. "gogo(2)"; the window of a close, e.g. "Beans(1)"
};

struct CommandLine {
  SimOptions options;
  std::vector<Action> actions;
};

// What the tool is asked for instead of a run.
enum class Request { Run, Help, Version };

// Parses zumbelo-sim's arguments. `pickable` are the menu items pick:ITEM may name ("gogo(0)", "mver"),
// which the program's menu gives. Gives an error message instead when an option or action is bad (what
// it repeats of them quoted and cut short), or the request for the help or the version.
struct ParseResult {
  std::optional<CommandLine> commandLine;
  std::string error;
  Request request = Request::Run;
};
ParseResult ParseCommandLine(const std::vector<std::string>& args, const std::vector<std::string>& pickable);

// One action, or why it is none: an unknown action, or a known one whose value is malformed or out of range.
struct ActionResult {
  std::optional<Action> action;
  std::string error;
};
ActionResult ParseAction(const std::string& text, const std::vector<std::string>& pickable);

}  // namespace zumbelo::platform::sim

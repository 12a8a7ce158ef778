/*
 * Turns the simulator's arguments into settings and a list of actions, or into one error message.
 * ParseCommandLine reads options up to the first argument that does not begin with "--" and takes
 * the rest as actions. It passes each option with its value to ApplyOption, which writes into the
 * settings being built, and each action to ParseAction. The first error ends the parse, and
 * settings filled in so far are dropped with it. Nothing parsed is kept between calls.
 */
#include "platform/sim/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "platform/common/echoed_text.h"

namespace zumbelo::platform::sim {

namespace {

// Succeeds only when the number fills the text: "12px" fails because from_chars stops at the p,
// and empty text, a leading space or plus sign and an overflowing value fail too. A floating-point
// result may still be nan or inf, so callers check the range.
template <typename T>
std::optional<T> Number(std::string_view s) {
  T value{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Gives at least one part, even for empty text, so callers may read the first unchecked.
// Neighbouring separators give an empty part. The parts are views into `s`, which must outlive
// them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t pos = s.find(sep, start);
    parts.push_back(s.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start));
    if (pos == std::string_view::npos) break;
    start = pos + 1;
  }
  return parts;
}

// A count of 0 accepts any number of values. One bad part refuses the whole list, so "1,,2" and
// "1,2," both fail on their empty part.
template <typename T>
std::optional<std::vector<T>> Numbers(std::string_view s, char sep, std::size_t count) {
  auto parts = Split(s, sep);
  if (count != 0 && parts.size() != count) return std::nullopt;
  std::vector<T> values;
  for (auto p : parts) {
    auto v = Number<T>(p);
    if (!v) return std::nullopt;
    values.push_back(*v);
  }
  return values;
}

// What a desktop can be. The tool refuses anything else before it runs: no real screen shows it, and the
// program's pixel arithmetic has no meaning there (a pixel smaller than a twip rounds to no pixel).
constexpr int kMinScreenPx = 240;         // the smallest screens desktops run on: 320x240 either way up
constexpr int kMaxScreenPx = 32767;       // the largest coordinate X11 and Windows windows take
constexpr float kMinTwipsPerPixel = 1;    // 1440 dpi
constexpr float kMaxTwipsPerPixel = 100;  // 14.4 dpi
constexpr std::int32_t kMaxMetricPx = 32767;
constexpr float kMaxGlyphTwips = 100000;
constexpr std::int32_t kMaxDragPx = 32767;  // no pointer moves farther in one drag
constexpr std::uint32_t kMaxMoveCostMs = 1000;

// The names the program gives its windows: the default instances, the beans and the twenty sparks.
bool IsWindowName(std::string_view name) {
  static const std::set<std::string, std::less<>> kinds{"frmDish",     "frmHand",         "frmMenu",
                                                        "frm_Version", "frm_RGN_Picture", "frmBean"};
  if (kinds.contains(name)) return true;
  const auto indexed = [&](std::string_view prefix, int low, int high) {
    if (!name.starts_with(prefix) || !name.ends_with(')')) return false;
    // For "Beans(12)" the prefix has 6 of the 9 characters, so 9 - 6 - 1 = 2 are read: "12". The
    // prefix ends in an opening bracket and the name in a closing one, so the length cannot go
    // below 0.
    auto n = Number<int>(name.substr(prefix.size(), name.size() - prefix.size() - 1));
    return n && *n >= low && *n <= high;
  };
  return indexed("Beans(", 1, 1000000) || indexed("Dots(", 0, 19);
}

template <typename T>
bool Within(T v, T low, T high) {
  return v >= low && v <= high;  // false for a value that is not a number
}

// Applies one option with its value; gives an error message or an empty string.
std::string ApplyOption(SimOptions& o, const std::string& name, const std::string& value) {
  if (name == "--screen") {
    auto v = Numbers<int>(value, 'x', 2);
    if (!v || !Within((*v)[0], kMinScreenPx, kMaxScreenPx) || !Within((*v)[1], kMinScreenPx, kMaxScreenPx))
      return "--screen wants WxH in pixels, each from 240 to 32767, e.g. 1024x768";
    o.screenWidthPx = (*v)[0];
    o.screenHeightPx = (*v)[1];
  } else if (name == "--tpp") {
    auto v = Numbers<float>(value, ',', 0);
    if (!v || v->empty() || v->size() > 2 || !Within((*v)[0], kMinTwipsPerPixel, kMaxTwipsPerPixel) ||
        !Within(v->back(), kMinTwipsPerPixel, kMaxTwipsPerPixel))
      return "--tpp wants N or NX,NY, each from 1 to 100";
    o.tppX = (*v)[0];
    // With a single number back() is also the first: "15" sets both axes to 15, while "15,20"
    // gives 15 across and 20 down.
    o.tppY = v->back();
  } else if (name == "--metrics") {
    auto v = Numbers<std::int32_t>(value, ',', 2);
    if (!v || !Within((*v)[0], 0, kMaxMetricPx) || !Within((*v)[1], 0, kMaxMetricPx))
      return "--metrics wants CYFULL,CYCAP in pixels, each from 0 to 32767";
    o.cyFullScreen = (*v)[0];
    o.cyCaption = (*v)[1];
  } else if (name == "--drag-full-windows") {
    if (value != "0" && value != "1") return "--drag-full-windows wants 0 or 1";
    o.dragFullWindows = value == "1";
  } else if (name == "--rnd") {
    auto v = Numbers<double>(value, ',', 0);
    if (!v) return "--rnd wants numbers in [0, 1), separated by commas";
    // Asked as "not inside" rather than "outside", so that nan, for which both comparisons are
    // false, is refused as well.
    for (double d : *v)
      if (!(d >= 0 && d < 1)) return "--rnd values must lie in [0, 1)";
    o.rnd = *v;
  } else if (name == "--seed") {
    auto v = Number<std::uint64_t>(value);
    if (!v) return "--seed wants a non-negative integer";
    o.seed = *v;
  } else if (name == "--glyph") {
    auto v = Numbers<float>(value, ',', 2);
    if (!v || !Within((*v)[0], 0.0f, kMaxGlyphTwips) || !Within((*v)[1], 0.0f, kMaxGlyphTwips))
      return "--glyph wants W,H in twips, each from 0 to 100000";
    o.glyphWidth = (*v)[0];
    o.glyphHeight = (*v)[1];
  } else if (name == "--fail") {
    auto parts = Split(value, ':');
    if (parts[0] != "ExtCreateRegion" && parts[0] != "SetWindowRgn")
      return "--fail wants ExtCreateRegion or SetWindowRgn, optionally with :K";
    o.failCall = std::string(parts[0]);
    // Set back to the first call, so that a repeated --fail without K does not inherit the K of an
    // earlier one. "SetWindowRgn:3" makes the third call fail.
    o.failOnCall = 1;
    if (parts.size() == 2) {
      auto k = Number<int>(parts[1]);
      if (!k || *k < 1) return "--fail NAME:K wants K of 1 or more";
      o.failOnCall = *k;
    } else if (parts.size() > 2) {
      return "--fail wants NAME or NAME:K";
    }
  } else if (name == "--move-cost") {
    auto v = Number<std::uint32_t>(value);
    if (!v || *v > kMaxMoveCostMs) return "--move-cost wants milliseconds from 0 to 1000";
    o.moveCostMs = *v;
  } else {
    return "unknown option " + name;
  }
  return "";
}

}  // namespace

ActionResult ParseAction(const std::string& text, const std::vector<std::string>& pickable) {
  const auto colon = text.find(':');
  const std::string verb = text.substr(0, colon);
  // Only the first colon separates, so the value may hold more of them. "close" and "close:" both
  // give an empty value; hasArg tells them apart, and the second is refused as naming no window.
  const std::string arg = colon == std::string::npos ? "" : text.substr(colon + 1);
  const bool hasArg = colon != std::string::npos;
  const auto refused = [&](const std::string& why) {
    return ActionResult{std::nullopt, Echoed(text) + " " + why};
  };
  // "close" belongs to neither group because its value is optional: bare it asks the program to
  // quit, with a value it closes that window.
  const bool takesValue = verb == "press" || verb == "pick" || verb == "drag" || verb == "wait";
  const bool takesNone = verb == "dismiss" || verb == "ok" || verb == "enter" || verb == "escape" ||
                         verb == "activate" || verb == "menu-request" || verb == "idle";
  if (!takesValue && !takesNone && verb != "close") return {std::nullopt, "unknown action " + Echoed(text)};
  if (takesValue && !hasArg) return refused("wants a value after ':'");
  if (takesNone && hasArg) return refused("takes no value");
  // Starts as Idle, which is why "idle" has no branch below. A verb added to the lists above
  // without a branch of its own would run as Idle without an error.
  Action a{ActionKind::Idle, text, 0, 0, ""};
  if (verb == "press") {
    auto b = Number<std::int32_t>(arg);
    if (!b || (*b != 1 && *b != 2 && *b != 4)) return refused("wants the button 1, 2 or 4");
    a.kind = ActionKind::Press;
    a.a = *b;
  } else if (verb == "pick") {
    if (std::find(pickable.begin(), pickable.end(), arg) == pickable.end()) {
      std::string items;
      for (const std::string& item : pickable) items += (items.empty() ? "" : ", ") + item;
      return refused("names no menu item: " + items);
    }
    a.kind = ActionKind::Pick;
    a.item = arg;
  } else if (verb == "drag") {
    auto v = Numbers<std::int32_t>(arg, ',', 2);
    if (!v) return refused("wants DX,DY in whole pixels");
    if (!Within((*v)[0], -kMaxDragPx, kMaxDragPx) || !Within((*v)[1], -kMaxDragPx, kMaxDragPx))
      return refused("is out of range: DX and DY each from -32767 to 32767 pixels");
    a.kind = ActionKind::Drag;
    a.a = (*v)[0];
    a.b = (*v)[1];
  } else if (verb == "wait") {
    auto ms = Number<std::int32_t>(arg);
    if (!ms) return refused("wants whole milliseconds");
    // SimPlatform casts this value to unsigned before adding it to its clock, so a negative one
    // would wrap around instead of being a time to wait.
    if (*ms < 0) return refused("is out of range: milliseconds from 0 to 2147483647");
    a.kind = ActionKind::Wait;
    a.a = *ms;
  } else if (verb == "close" && hasArg) {
    if (!IsWindowName(arg)) return refused("names no window of the program");
    a.kind = ActionKind::CloseWindow;
    a.item = arg;
  } else if (verb == "close") {
    a.kind = ActionKind::Close;
  } else if (verb == "dismiss") {
    a.kind = ActionKind::Dismiss;
  } else if (verb == "ok") {
    a.kind = ActionKind::Ok;
  } else if (verb == "enter") {
    a.kind = ActionKind::Enter;
  } else if (verb == "escape") {
    a.kind = ActionKind::Escape;
  } else if (verb == "activate") {
    a.kind = ActionKind::Activate;
  } else if (verb == "menu-request") {
    a.kind = ActionKind::MenuRequest;
  }
  return {a, ""};
}

ParseResult ParseCommandLine(const std::vector<std::string>& args, const std::vector<std::string>& pickable) {
  CommandLine cl;
  std::size_t i = 0;
  static const std::set<std::string> known{"--screen", "--tpp",   "--metrics", "--drag-full-windows", "--rnd",
                                           "--seed",   "--glyph", "--fail",    "--move-cost"};
  // The whole line is read first: what is not understood is an error wherever it stands, also beside
  // --help or --version, of which the first given decides.
  Request request = Request::Run;
  // The first argument without "--" ends the options for good: one that follows an action goes to
  // ParseAction and is refused as an unknown action.
  for (; i < args.size() && args[i].starts_with("--"); ++i) {
    if (args[i] == "--help" || args[i] == "--version") {
      if (request == Request::Run) request = args[i] == "--help" ? Request::Help : Request::Version;
      continue;
    }
    std::string name = args[i];
    std::string value;
    const auto eq = name.find('=');
    // Checked before a value is looked for, so that an unknown option at the end of the line is
    // reported as unknown, not as wanting a value. Without '=' eq is npos and substr keeps the
    // whole name.
    if (!known.contains(name.substr(0, eq)))
      return {std::nullopt, "unknown option " + Echoed(name.substr(0, eq))};
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    } else if (i + 1 < args.size()) {
      // The next argument is the value whatever it looks like: in "--seed --help" the seed is
      // given "--help" and refused.
      value = args[++i];
    } else {
      return {std::nullopt, "option " + name + " wants a value"};
    }
    if (std::string err = ApplyOption(cl.options, name, value); !err.empty()) return {std::nullopt, err};
  }
  for (; i < args.size(); ++i) {
    ActionResult parsed = ParseAction(args[i], pickable);
    if (!parsed.action) return {std::nullopt, parsed.error};
    cl.actions.push_back(*parsed.action);
  }
  // Decided only after the actions have been parsed too. Both the command line and the error are
  // empty here, so the caller has to look at the request.
  if (request != Request::Run) return {std::nullopt, "", request};
  return {cl, ""};
}

}  // namespace zumbelo::platform::sim

#include "random_script.h"

#include <array>
#include <iterator>
#include <random>

#include "charm/popup_menu_tree.h"
#include "fortune/categories.h"

namespace zumbelo::test {

namespace {

// Draws from one seeded engine with arithmetic of its own, so a seed means the same script with every
// standard library.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : engine_(seed) {}

  std::int64_t between(std::int64_t low, std::int64_t high) {  // both included
    return low + static_cast<std::int64_t>(engine_() % static_cast<std::uint64_t>(high - low + 1));
  }
  bool chance(int percent) { return between(1, 100) <= percent; }
  double fraction() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  template <typename Items>
  const auto& pick(const Items& items) {
    return items[static_cast<std::size_t>(between(0, static_cast<std::int64_t>(std::size(items)) - 1))];
  }

 private:
  std::mt19937_64 engine_;
};

struct Screen {
  int width;
  int height;
};

// Desktops people use, from the smallest to 8K; any size in between is drawn as often.
constexpr std::array<Screen, 10> kScreens{{{320, 240},
                                           {640, 480},
                                           {800, 600},
                                           {1024, 768},
                                           {1280, 720},
                                           {1366, 768},
                                           {1920, 1080},
                                           {2560, 1440},
                                           {3840, 2160},
                                           {7680, 4320}}};

constexpr std::array<const char*, 9> kWindows{"frmHand", "frmDish",  "Beans(1)", "frmBean",    "Dots(1)",
                                              "Dots(5)", "Dots(10)", "Dots(19)", "frm_Version"};

// Gives one number in about 82% of scripts (40% whole, 42% in quarters) and a separate number for
// each axis in the other 18%.
std::string TwipsPerPixel(Dice& dice) {
  if (dice.chance(40)) return std::to_string(dice.between(10, 20));
  // Quarter steps from 10 to 20: a roll of 9 gives 12.25, written as "12.250000".
  const auto fractional = [&] { return std::to_string(10 + dice.between(0, 40) * 0.25); };
  if (dice.chance(70)) return fractional();
  return fractional() + "," + fractional();
}

void AddOptions(Dice& dice, std::vector<std::string>& args) {
  Screen screen = dice.pick(kScreens);
  if (dice.chance(30))
    screen = {static_cast<int>(dice.between(320, 7680)), static_cast<int>(dice.between(240, 4320))};
  if (dice.chance(10)) std::swap(screen.width, screen.height);  // a screen turned on its side
  args.insert(args.end(), {"--screen", std::to_string(screen.width) + "x" + std::to_string(screen.height)});
  // Uses the height after any swap, so the free height fits the turned screen.
  args.insert(args.end(), {"--tpp", TwipsPerPixel(dice)});
  // The taskbar leaves the height free or a little more of it, as some systems report.
  const auto free = dice.between(screen.height / 2, screen.height + 11);
  args.insert(args.end(), {"--metrics", std::to_string(free) + "," + std::to_string(dice.between(0, 40))});
  args.insert(args.end(), {"--drag-full-windows", dice.chance(50) ? "1" : "0"});
  args.insert(args.end(), {"--seed", std::to_string(dice.between(0, 1'000'000'000))});
  args.insert(args.end(), {"--glyph", std::to_string(dice.between(120, 260)) + "," +
                                          std::to_string(dice.between(120, 260))});
  // One script in ten asks for a failure, split evenly between the two region calls.
  if (dice.chance(10)) {
    const char* call = dice.chance(50) ? "ExtCreateRegion" : "SetWindowRgn";
    args.insert(args.end(), {"--fail", std::string(call) + ":" + std::to_string(dice.between(1, 40))});
  }
}

// The second chance is rolled only when the first fails: 10% long waits, 27% of at most 30 ms and
// 63% spread up to 6000.
std::string Wait(Dice& dice) {
  if (dice.chance(10)) return "wait:" + std::to_string(dice.between(6000, 120000));
  if (dice.chance(30)) return "wait:" + std::to_string(dice.between(0, 30));
  return "wait:" + std::to_string(dice.between(0, 6000));
}

std::string Drag(Dice& dice) {
  // 10% of drags may reach the signed 16-bit limit, 18% reach 3000 and the remaining 72% stay
  // within 300, in either direction on each axis.
  const std::int64_t reach = dice.chance(10) ? 32767 : dice.chance(20) ? 3000 : 300;
  return "drag:" + std::to_string(dice.between(-reach, reach)) + "," +
         std::to_string(dice.between(-reach, reach));
}

void AddActions(Dice& dice, std::vector<std::string>& args) {
  // The menu's items, a category's first: as many as the category table has rows.
  static const std::vector<std::string> kItems = MenuCommandNames();
  const auto count = dice.between(1, 24);
  for (std::int64_t i = 0; i < count; ++i) {
    const auto roll = dice.between(1, 100);
    if (roll <= 25) {
      // Now and then the menu is asked for without the mouse: a screen reader's press on the charm, or
      // another start's request.
      const bool keyboard = dice.chance(15);
      const auto button = keyboard ? 2 : dice.pick(std::array<int, 4>{1, 2, 2, 4});
      args.push_back(keyboard ? (dice.chance(50) ? "activate" : "menu-request")
                              : "press:" + std::to_string(button));
      // A menu press is mostly followed by a choice, so that many scripts draw.
      if (button != 1 && dice.chance(70)) {
        args.push_back("pick:" + (dice.chance(85)
                                      ? kItems[static_cast<std::size_t>(dice.between(0, kCategoryCount - 1))]
                                      : dice.pick(kItems)));
      }
      if (button == 1 && dice.chance(60)) args.push_back(Drag(dice));
    } else if (roll <= 55) {
      args.push_back(Wait(dice));
    } else if (roll <= 62) {
      args.push_back("pick:" + dice.pick(kItems));
    } else if (roll <= 67) {
      args.push_back("dismiss");
    } else if (roll <= 73) {
      args.push_back(Drag(dice));
    } else if (roll <= 80) {
      args.push_back(dice.pick(std::array<const char*, 3>{"ok", "enter", "escape"}));
    } else if (roll <= 90) {
      args.push_back("idle");
    } else if (roll <= 95) {
      args.push_back(std::string("close:") + dice.pick(kWindows));
    } else {
      args.push_back("close");
    }
  }
  // Whatever the script did, a running draw must be able to finish: the final quit request then finds
  // the charm idle.
  args.insert(args.end(), {"idle", "close"});
}

}  // namespace

std::vector<std::string> RandomCommandLine(std::uint64_t seed) {
  Dice dice(seed);
  std::vector<std::string> args;
  AddOptions(dice, args);
  AddActions(dice, args);
  return args;
}

// The quotes keep a shell from interpreting the parentheses in items such as gogo(0). Arguments
// must not contain a single quote themselves; the ones built here have none.
std::string ShellWords(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) {
    if (!line.empty()) line += ' ';
    line += '\'' + arg + '\'';
  }
  return line;
}

}  // namespace zumbelo::test

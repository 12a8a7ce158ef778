// zumbelo-sim: runs the program on the simulated desktop and prints every effect as one JSON line.
#include <iostream>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#include <string>
#include <vector>

#include "app/program.h"
#include "charm/popup_menu_tree.h"
#include "fortune/categories.h"
#include "platform/common/output_check.h"
#include "platform/sim/script.h"
#include "platform/sim/sim_platform.h"

namespace {

// Shared by the usage text, the version line, the error line and the calls of StatusAfterOutput,
// so all of them carry one name.
constexpr char kName[] = "zumbelo-sim";

// The last gogo index is worked out from kCategoryCount: a count of 12 would print
// gogo(0)...gogo(11). The other ranges and defaults are plain text here, so a change to the
// parser's must be repeated by hand.
void PrintHelp(std::ostream& out) {
  out << "Usage: " << kName << " [OPTION...] [ACTION...]\n"
      << "Runs the program on a simulated desktop and prints each effect it has as one JSON line.\n"
      << "\n"
      << "Options (before the actions):\n"
      << "  --screen WxH              screen size in pixels, each side 240-32767 (1024x768)\n"
      << "  --tpp N | NX,NY           twips per pixel, 1-100 (15)\n"
      << "  --metrics CYFULL,CYCAP    the system metrics of the floor line, in pixels (719,19)\n"
      << "  --drag-full-windows 0|1   the drag setting before the program starts (0)\n"
      << "  --rnd V,V,...             the first random values, each in [0, 1)\n"
      << "  --seed N                  the generator's seed once those are used up (1)\n"
      << "  --glyph W,H               the size of the slip's glyph in twips (180,180)\n"
      << "  --fail NAME[:K]           the K-th ExtCreateRegion or SetWindowRgn call fails\n"
      << "  --move-cost MS            each move or resize of a window takes MS virtual ms, 0-1000 (0)\n"
      << "  --help                    show this help and exit\n"
      << "  --version                 show the version and exit\n"
      << "An option's value may also follow an '=' (--seed=7).\n"
      << "\n"
      << "Actions, in order: press:B (1, 2 or 4), pick:ITEM (gogo(0)...gogo(" << zumbelo::kCategoryCount - 1
      << "), mver, mend), dismiss,\n"
      << "drag:DX,DY, ok, enter, escape, wait:MS, idle, close, close:WINDOW, activate, menu-request.\n"
      << "A bad option or action, or a value out of range, is one line on standard error and status 2.\n";
}

}  // namespace

int main(int argc, char** argv) {
  namespace sim = zumbelo::platform::sim;
#ifdef _WIN32
  // What it prints is the same bytes on every system: no CR before each line's LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  // The menu's command names are handed in as an argument, so the parser takes them from the
  // program's own menu rather than from a second list.
  sim::ParseResult parsed = sim::ParseCommandLine(args, zumbelo::MenuCommandNames());
  if (parsed.request == sim::Request::Help) {
    PrintHelp(std::cout);
    return zumbelo::platform::StatusAfterOutput(kName, 0);
  }
  if (parsed.request == sim::Request::Version) {
    std::cout << kName << " " << ZUMBELO_VERSION << "\n";
    return zumbelo::platform::StatusAfterOutput(kName, 0);
  }
  // Must stay ahead of the dereferences below, as commandLine may be empty. The message goes to
  // standard error, so standard output carries nothing but effect lines.
  if (!parsed.commandLine) {
    std::cerr << kName << ": " << parsed.error << '\n';
    return 2;
  }
  // Has to run before the first output on the standard streams; the branches above that print all
  // return. From here std::cout may buffer apart from stdio, so a printf to standard output could
  // land out of order.
  std::ios::sync_with_stdio(false);
  // Declared before the program built on it, so it is destroyed after it.
  sim::SimPlatform platform(parsed.commandLine->options, std::cout);
  platform.setActions(parsed.commandLine->actions);
  zumbelo::Program program(platform);
  const int status = platform.run(program);
  return zumbelo::platform::StatusAfterOutput(kName, status);
}

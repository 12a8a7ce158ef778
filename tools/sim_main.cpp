// zumbelo-sim: runs the program on the simulated desktop and prints every effect as one JSON line.
#include <iostream>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/sim/script.h"
#include "platform/sim/sim_platform.h"

int main(int argc, char** argv) {
  namespace sim = zumbelo::platform::sim;
  std::vector<std::string> args(argv + 1, argv + argc);
  sim::ParseResult parsed = sim::ParseCommandLine(args);
  if (!parsed.commandLine) {
    std::cerr << "zumbelo-sim: " << parsed.error << '\n';
    return 2;
  }
#ifdef _WIN32
  // A trace is the same bytes on every system: no CR before each line's LF.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::ios::sync_with_stdio(false);
  sim::SimPlatform platform(parsed.commandLine->options, std::cout);
  platform.setActions(parsed.commandLine->actions);
  zumbelo::Program program(platform);
  const int status = platform.run(program);
  std::cout.flush();
  return status;
}

// Random zumbelo-sim command lines: a desktop from the smallest to 8K at 10 to 20 twips per pixel, now and
// then a failing region call, and a script of presses, picks, dismisses, drags, waits, window closes and
// quit requests at any moment. The same seed always gives the same command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zumbelo::test {

// Options first, then actions; the last two always let every timer run out and then ask the program to end.
std::vector<std::string> RandomCommandLine(std::uint64_t seed);

// The command line as one would type it to zumbelo-sim, each argument quoted for a shell.
std::string ShellWords(const std::vector<std::string>& args);

}  // namespace zumbelo::test

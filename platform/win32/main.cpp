// zumbelo.exe: the scene on the Windows desktop. Its command line has one option, --menu: the menu of
// the charm running in this session opens beside it with the keyboard in it, or, with none running, of
// the charm this start brings. It ignores whatever else it is given.
#include <algorithm>
#include <string_view>

#include "app/program.h"
#include "platform/win32/win32_platform.h"

namespace {

// Whether the command line holds the word --menu.
bool AsksForMenu(std::wstring_view commandLine) {
  std::size_t at = 0;
  while (at < commandLine.size()) {
    const std::size_t start = commandLine.find_first_not_of(L" \t", at);
    if (start == std::wstring_view::npos) break;
    const std::size_t end = std::min(commandLine.find_first_of(L" \t", start), commandLine.size());
    if (commandLine.substr(start, end - start) == L"--menu") return true;
    at = end;
  }
  return false;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  using zumbelo::platform::win32::Win32Platform;
  const bool askForMenu = commandLine != nullptr && AsksForMenu(commandLine);
  // One charm a session: a second copy would save the drag setting the first one turned on, and put
  // that back at its exit. It leaves the first alone and ends at once, touching nothing but, asked to,
  // the first one's menu.
  const HANDLE running = CreateMutexW(nullptr, FALSE, L"Local\\Zumbelo.Charm");
  if (running == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) {
    if (askForMenu) Win32Platform::AskRunningForMenu();
    return 0;
  }
  Win32Platform platform(instance);
  if (askForMenu) platform.askForMenuOnceStarted();
  zumbelo::Program program(platform);
  return platform.run(program);  // the mutex goes with the process
}

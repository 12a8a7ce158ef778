// zumbelo.exe: the scene on the Windows desktop. It has no command line of its own and ignores whatever
// it is given.
#include "app/program.h"
#include "platform/win32/win32_platform.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // One charm a session: a second copy would save the drag setting the first one turned on, and put
  // that back at its exit. It leaves the first alone and ends at once, touching nothing.
  const HANDLE running = CreateMutexW(nullptr, FALSE, L"Local\\Zumbelo.Charm");
  if (running == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) return 0;
  zumbelo::platform::win32::Win32Platform platform(instance);
  zumbelo::Program program(platform);
  return platform.run(program);  // the mutex goes with the process
}

// The drag setting as a program started now reads it: its exit code is 0 or 1, 2 when the system would
// not say. A process of its own, because a process may keep answering from what it read at first.
#include "platform/win32/windows_prelude.h"

int main() {
  BOOL on = FALSE;
  if (!SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &on, 0)) return 2;
  return on ? 1 : 0;
}

// The drag setting for the Windows tests: written to the user's profile and broadcast as the program
// writes it, and read back from the registry, since a process's own SystemParametersInfo may answer
// from what it read before another process changed the setting. Include after <windows.h>.
#pragma once

#include <cwchar>

// 0 or 1; -1 when the profile has no such value.
inline int StoredDragSetting() {
  wchar_t value[16] = {};
  DWORD size = sizeof value;
  const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"DragFullWindows",
                                      RRF_RT_REG_SZ, nullptr, value, &size);
  if (status != ERROR_SUCCESS) return -1;
  return static_cast<int>(std::wcstol(value, nullptr, 10));
}

inline void SetDragSetting(int on) {
  SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, static_cast<UINT>(on), nullptr,
                        SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

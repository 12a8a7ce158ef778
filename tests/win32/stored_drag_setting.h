// The drag setting for the Windows tests, in its two places: the user's profile, read from the registry,
// and the session, read by a process started for the purpose (drag_setting_probe.exe beside the test),
// since a process's own SystemParametersInfo may answer from what it read before another process changed
// the setting. Include after <windows.h>.
#pragma once

#include <cwchar>
#include <string>

// 0 or 1; -1 when the profile has no such value.
inline int StoredDragSetting() {
  wchar_t value[16] = {};
  DWORD size = sizeof value;
  const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"DragFullWindows",
                                      RRF_RT_REG_SZ, nullptr, value, &size);
  if (status != ERROR_SUCCESS) return -1;
  return static_cast<int>(std::wcstol(value, nullptr, 10));
}

// 0 or 1; -1 when the probe did not run or could not read it.
inline int SessionDragSetting() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring command(path);
  command = L"\"" + command.substr(0, command.find_last_of(L"\\/") + 1) + L"drag_setting_probe.exe\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION probe{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &probe))
    return -1;
  DWORD code = 2;
  if (WaitForSingleObject(probe.hProcess, 20000) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(probe.hProcess, &code))
    code = 2;
  CloseHandle(probe.hThread);
  CloseHandle(probe.hProcess);
  return code <= 1 ? static_cast<int>(code) : -1;
}

// For the user, as a control panel sets it: written to the profile and broadcast.
inline void SetDragSetting(int on) {
  SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, static_cast<UINT>(on), nullptr,
                        SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

// For this session alone, as the program sets it.
inline void SetSessionDragSetting(int on) {
  SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, static_cast<UINT>(on), nullptr, SPIF_SENDCHANGE);
}

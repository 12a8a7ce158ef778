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

namespace stored_drag_setting_detail {
// 0 or 1; -1 when the probe did not start, did not end in time or could not read it.
inline int RunProbe(const std::wstring& command) {
  std::wstring line = command;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION probe{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &probe))
    return -1;
  // A loaded machine can take many seconds to start a process under Wine.
  DWORD code = 2;
  if (WaitForSingleObject(probe.hProcess, 60000) != WAIT_OBJECT_0) {
    TerminateProcess(probe.hProcess, 2);
  } else if (!GetExitCodeProcess(probe.hProcess, &code)) {
    code = 2;
  }
  CloseHandle(probe.hThread);
  CloseHandle(probe.hProcess);
  return code <= 1 ? static_cast<int>(code) : -1;
}
}  // namespace stored_drag_setting_detail

// 0 or 1; -1 when the probe, asked twice, gave no answer. A probe that gives none says nothing of the
// setting, so asking again hides no fault.
inline int SessionDragSetting() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring command(path);
  command = L"\"" + command.substr(0, command.find_last_of(L"\\/") + 1) + L"drag_setting_probe.exe\"";
  const int first = stored_drag_setting_detail::RunProbe(command);
  return first >= 0 ? first : stored_drag_setting_detail::RunProbe(command);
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

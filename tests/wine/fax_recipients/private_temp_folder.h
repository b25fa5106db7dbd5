#pragma once
// Gives the test program a temporary folder of its own (TMP and TEMP), so that its data
// folder cannot meet that of other tests running in the same Wine session.
#include <windows.h>

#include <string>

namespace fax::test {

inline std::wstring UsePrivateTempFolder(const wchar_t* name) {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  std::wstring folder = std::wstring(base) + name + L"-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  SetEnvironmentVariableW(L"TMP", folder.c_str());
  SetEnvironmentVariableW(L"TEMP", folder.c_str());
  return folder + L"\\";
}

}  // namespace fax::test

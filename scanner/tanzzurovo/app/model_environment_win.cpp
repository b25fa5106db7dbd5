/*
 * Answers the model table's questions from the running Windows system. The methods keep no state
 * and ask the system or the string table again at every call.
 */
#include "scanner/tanzzurovo/app/model_environment_win.h"

#include <windows.h>
#include <shlobj.h>

#include "scanner/tanzelot/engine/strings/string_table.h"

namespace tanzzurovo {

uint16_t WindowsModelEnvironment::ProcessorArchitecture() const {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return info.wProcessorArchitecture;
}

std::string WindowsModelEnvironment::ProgramFilesFolder(bool x86) const {
  char folder[MAX_PATH] = "";
  const int which = x86 ? CSIDL_PROGRAM_FILESX86 : CSIDL_PROGRAM_FILES;
  // Failure becomes an empty string, the interface's sign that the folder cannot be had.
  if (FAILED(SHGetFolderPathA(nullptr, which, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
  return folder;
}

std::string WindowsModelEnvironment::LookUpString(const char* key) const {
  std::string text;
  tanz::TheStringTable().GetString(key, &text);
  return text;
}

}  // namespace tanzzurovo

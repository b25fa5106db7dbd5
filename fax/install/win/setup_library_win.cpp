/*
 * Bridges to the driver package's own setup code and settings. SetupLibrary holds the DLL loaded
 * between constructor and destructor and looks functions up by name at each call, while
 * ReadSetupIni gathers the INI values that go into the record.
 */
#include "fax/install/win/setup_library_win.h"

#include <windows.h>

#include "fax/install/core/source_folder.h"

namespace faxinstall {

namespace {

using SetupFunction = int(WINAPI*)(PrinterSetupRecord*);

}  // namespace

SetupLibrary::SetupLibrary(const std::string& sourceFolder) {
  const std::string path = JoinPath(sourceFolder, "spoolwright.dll");
  // A failed load leaves module_ null, which Call reports as false.
  if (!path.empty()) module_ = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

SetupLibrary::~SetupLibrary() {
  if (module_) FreeLibrary(static_cast<HMODULE>(module_));
}

bool SetupLibrary::Call(const char* function, PrinterSetupRecord& record, int* result) const {
  if (!module_) return false;
  auto call = reinterpret_cast<SetupFunction>(
      reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module_), function)));
  if (!call) return false;
  *result = call(&record);
  return true;
}

SetupIniValues ReadSetupIni(const std::string& sourceFolder) {
  SetupIniValues values;
  const std::string path = JoinPath(sourceFolder, "spoolwright.ini");
  // Here the result holds no entries, not even defaults; a missing INI file instead yields each
  // key's default.
  if (path.empty()) return values;
  for (const SetupIniKey& key : kSetupIniKeys) {
    char buffer[kIniReadChars] = {};
    const DWORD n = GetPrivateProfileStringA(kSetupIniSection, key.key, key.defaultValue, buffer,
                                             sizeof buffer, path.c_str());
    // The clamp keeps the length inside the buffer: with 1024 characters, at most 1023 are taken.
    values[key.key] = std::string(buffer, n < sizeof buffer ? n : sizeof buffer - 1);
  }
  return values;
}

}  // namespace faxinstall

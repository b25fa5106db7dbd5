/*
 * Gathers the system folders and string-table text that an id needs, then has BuildAppString
 * format them for the application's current model. Sources the id does not use stay empty and are
 * not looked up.
 */
#include "scanner/tanzelot/engine/app/app_strings_win.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "scanner/tanzelot/engine/app/ds_app.h"
#include "scanner/tanzelot/engine/app/model_table.h"
#include "scanner/tanzelot/engine/strings/string_table.h"

namespace tanzelot {
namespace {

std::string TempDirectory() {
  char dir[MAX_PATH + 1];
  const DWORD n = GetTempPathA(sizeof(dir), dir);
  // On a short buffer GetTempPathA returns the size it needs, not a length, so n must not be used
  // as one then.
  return (n == 0 || n >= sizeof(dir)) ? std::string() : std::string(dir, n);
}

std::string ProgramFilesDirectory() {
  char dir[MAX_PATH];
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, dir))) return {};
  return dir;
}

std::string DeviceName(int model) {
  std::string name;
  if (const ModelInfo* info = FindModel(model)) tanz::TheStringTable().GetString(info->deviceNameKey, &name);
  return name;
}

}  // namespace

int GetAppString(int id, char* buffer, size_t size) {
  const int model = TheApp().modelIndex();
  AppStringSources sources;
  // An id that starts using another source needs its case here too, or BuildAppString receives
  // that source empty.
  switch (id) {
    case appstr::kDialogStateFile:
    case appstr::kPreviewCacheFile:
      sources.tempDir = TempDirectory();
      break;
    case appstr::kDeviceName:
      sources.deviceName = DeviceName(model);
      break;
    case appstr::kSetupUtilityPath:
      sources.programFilesDir = ProgramFilesDirectory();
      sources.deviceName = DeviceName(model);
      break;
    default:
      break;
  }
  return BuildAppString(id, model, sources, buffer, size);
}

std::string GetAppCString(int id) {
  // The zero fill matters for id 1007: without an object id the call succeeds and writes nothing,
  // which then reads as an empty string.
  std::vector<char> buffer(1040, '\0');
  if (GetAppString(id, buffer.data(), buffer.size()) != 0) return {};
  if (id == appstr::kModelCode) return std::string(buffer.data(), 2);
  return std::string(buffer.data());
}

}  // namespace tanzelot

/*
 * Builds one string from its number and a model: the model table supplies the per-model part, the
 * caller's sources supply folders and the device name, and a switch joins them. Nothing here
 * queries the system, so the result rests on the arguments and the table alone. Except for the
 * two-byte model code, the text is assembled in full and cut only by the final copy.
 */
#include "scanner/tanzelot/engine/app/app_strings.h"

#include <algorithm>
#include <cstring>

#include "scanner/tanzelot/engine/app/model_table.h"

namespace tanzelot {
namespace {

constexpr const char* kMakerKey = "Software\\NORVEL TASCOMI";

// Keeps one byte for the terminator: a 300-byte text at width 260 becomes 259 bytes and a NUL.
void CopyBounded(const std::string& text, char* buffer, size_t width) {
  if (width == 0) return;
  const size_t n = std::min(text.size(), width - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace

size_t AppStringWidth(int id) {
  return (id == appstr::kDialogStateFile || id == appstr::kPreviewCacheFile) ? 1040 : 260;
}

int BuildAppString(int id, int model, const AppStringSources& sources, char* buffer, size_t size) {
  const ModelInfo* info = FindModel(model);
  if (info == nullptr || buffer == nullptr || size == 0) return 2;
  // A roomier buffer does not raise the limit: size 1040 with id 1004 still gives 260.
  const size_t width = std::min(size, AppStringWidth(id));
  const std::string scannerKey = std::string(kMakerKey) + "\\" + info->scannerKeyName;

  std::string text;
  switch (id) {
    case appstr::kDialogStateFile:
      text = sources.tempDir + "NQ.UIINFO." + info->modelKey + ".BIN";
      break;
    case appstr::kPreviewCacheFile:
      text = sources.tempDir + "NQ.PREV." + info->modelKey + ".BIN";
      break;
    case appstr::kModelKey:
      text = info->modelKey;
      break;
    case appstr::kNetworkSetupKey:
      text = scannerKey + "\\ZurOvo";
      break;
    case appstr::kDeviceName:
      text = sources.deviceName;
      break;
    case appstr::kSetupUtilityPath:
      text = sources.programFilesDir + "\\NORVEL TASCOMI\\" + sources.deviceName + "\\Scanner\\T7310NUT.exe";
      break;
    case appstr::kSettingsKey:
      text = scannerKey + "\\TWAIN";
      break;
    case appstr::kSnmpObjectId:
      if (info->snmpObjectId == nullptr) return 0;
      text = info->snmpObjectId;
      break;
    case appstr::kModelCode:
      // This case bypasses CopyBounded, so it must check for room itself.
      if (width < 2) return 2;
      buffer[0] = info->modelCode;
      buffer[1] = ' ';
      return 0;
    default:
      return 2;
  }
  CopyBounded(text, buffer, width);
  return 0;
}

}  // namespace tanzelot

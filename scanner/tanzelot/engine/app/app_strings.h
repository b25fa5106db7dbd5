#pragma once
// Per-model strings and paths of the data source, by number.
#include <cstddef>
#include <string>

namespace tanzelot {

namespace appstr {
constexpr int kDialogStateFile = 1000;
constexpr int kPreviewCacheFile = 1001;
constexpr int kModelKey = 1002;
constexpr int kNetworkSetupKey = 1003;
constexpr int kDeviceName = 1004;
constexpr int kSetupUtilityPath = 1005;
constexpr int kSettingsKey = 1006;
constexpr int kSnmpObjectId = 1007;
constexpr int kModelCode = 1008;
}  // namespace appstr

// The widths callers reserve: 1040 bytes for the two temporary files, 260 otherwise.
size_t AppStringWidth(int id);

// What the strings are built from, gathered by the caller.
struct AppStringSources {
  std::string tempDir;           // with its trailing backslash
  std::string programFilesDir;
  std::string deviceName;        // the string-table text of the model's device name key
};

// Writes string `id` of `model` into buffer (at most min(size, AppStringWidth(id)) bytes,
// terminated, except id 1008 which is two bytes without terminator). Returns 0, or 2
// for an unknown id or model with the buffer unchanged. Id 1007 for a model without an
// object id leaves the buffer unchanged and returns 0.
int BuildAppString(int id, int model, const AppStringSources& sources, char* buffer, size_t size);

}  // namespace tanzelot

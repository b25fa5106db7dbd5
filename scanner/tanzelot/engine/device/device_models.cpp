/*
 * Decides whether a still-image description belongs to a model by comparing it with one fixed list
 * of names per device type.
 */
#include "scanner/tanzelot/engine/device/device_models.h"

#include "scanner/tanzelot/engine/device/command_block.h"

namespace tanzelot {
namespace {

constexpr std::string_view kCurrentDevices[] = {"NORVEL TASCOMI ts7310MF Scanner"};
constexpr std::string_view kOlderDevices[] = {
    "VANTRO Kestra 8215MFP WIA",
    "NORVEL TASCOMI tessaline 7140MF Scanner",
    "NORVEL TASCOMI tessaline 7150MF Scanner",
    "NORVEL TASCOMI corvan X10 Scanner",
};

// Folds A to Z only, independent of the locale; other characters must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // Unequal lengths end the comparison here, so a name that is just a prefix does not match and
  // b[i] below stays in range.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

template <size_t N>
bool AnyMatches(const std::string_view (&names)[N], std::string_view description) {
  for (std::string_view name : names) {
    if (EqualIgnoringCase(name, description)) return true;
  }
  return false;
}

}  // namespace

bool ModelHasDevicePath(int modelIndex) { return modelIndex == 0; }

bool DescriptionMatches(int modelIndex, int deviceType, std::string_view description) {
  if (!ModelHasDevicePath(modelIndex)) return false;
  if (deviceType == device_type::kUsb) return AnyMatches(kCurrentDevices, description);
  if (deviceType == device_type::kOlderUsb) return AnyMatches(kOlderDevices, description);
  // Any device type other than the two USB ones matches no description.
  return false;
}

}  // namespace tanzelot

#pragma once
// What each settings control of the main scan dialog writes, and what the window must
// redo afterwards. The window code calls these with the values of its controls; the
// settings store is the only state, so the scan parameters built from it always match
// what the controls show.
#include <cstdint>

#include "scanner/tanzelot/engine/settings/settings_backend.h"

namespace tanzelot {

namespace control {
constexpr int kAdjustAuto = 2000;
constexpr int kAdjustManual = 2001;
constexpr int kScanType = 2008;
constexpr int kResolution = 2009;
constexpr int kRotation = 2010;
constexpr int kPaperSize = 2013;
constexpr int kFeeder = 2059;
constexpr int kScale = 2060;
constexpr int kUnit = 2090;
constexpr int kRotateBackSide = 2146;
}  // namespace control

enum class ControlKind { kComboBox, kNumberEdit, kRadioPair, kCheckBox };

struct ControlSetting {
  int controlId;
  const char* setting;
  ControlKind kind;
};

// The rows, in the order the dialog lists its settings controls; nullptr for a control
// that writes no setting. Both radios name the same row.
const ControlSetting* FindControlSetting(int controlId);
const ControlSetting* ControlSettingsBegin();
const ControlSetting* ControlSettingsEnd();

// Follow-up work of the window after a change; a bit set of these.
namespace effect {
constexpr uint32_t kImageSizeReadout = 1u << 0;  // UpdateImageSizeReadout
constexpr uint32_t kReprocess = 1u << 1;         // re-process the preview now (or wake the worker)
constexpr uint32_t kAdjustTabs = 1u << 2;        // UpdateAdjustTabs
constexpr uint32_t kOrientationIcon = 1u << 3;   // UpdateOrientationIcon
constexpr uint32_t kCropPreset = 1u << 4;        // the crop rectangle preset of the paper size
constexpr uint32_t kToolbarState = 1u << 5;      // UpdateToolbarState
constexpr uint32_t kRepaintImage = 1u << 6;      // invalidate the image rectangle
constexpr uint32_t kShowScale = 1u << 7;         // the scale edit shows ControlChange::scale
constexpr uint32_t kSetUnit = 1u << 8;           // the unit member becomes the new value
}  // namespace effect

struct ControlChange {
  // 0 written (or nothing to write), 1 a write failed: the setting keeps its old value,
  // no follow-up is asked for and the window reloads its controls from the settings.
  int result = 0;
  uint32_t effects = 0;
  int32_t scale = 0;  // with effect::kShowScale
};

// A combo box's selection changed from the item value `previous` to `selected`. Equal
// values change nothing. Choosing above 600 dpi while "Scale" is above 100 also sets
// "Scale" to 100. A control that is not one of the combo boxes changes nothing.
ControlChange ApplyComboSelection(SettingsBackend& store, int controlId, int32_t previous, int32_t selected);

// Either adjustment radio was clicked: manual (1) unless the automatic radio is checked.
// Nothing happens when the stored "AdjustMode" is already that mode.
ControlChange ApplyAdjustModeRadios(SettingsBackend& store, bool automaticChecked);

// The back-side rotation check box was clicked.
ControlChange ApplyRotateBackSide(SettingsBackend& store, bool checked);

// A stored setting, or its default from the settings table when missing or unreadable.
int32_t StoredSetting(SettingsBackend& store, const char* name);

}  // namespace tanzelot

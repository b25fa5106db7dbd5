/*
 * Maps dialog controls to named settings and turns a user's change into a store write plus a set
 * of follow-up effects. Each Apply function writes first and fills in effects only once the write
 * has succeeded, so the window is never told to refresh for a value that was not stored. Nothing
 * is cached here: current values are read back through StoredSetting whenever a decision depends
 * on them.
 */
#include "scanner/tanzelot/ui/main/control_settings.h"

#include <iterator>

#include "scanner/tanzelot/engine/settings/setting_definitions.h"

namespace tanzelot {
namespace {

// Control ids must stay unique, as FindControlSetting returns the first match. Setting names may
// repeat, as they do for the two radios.
constexpr ControlSetting kControls[] = {
    {control::kFeeder, "ADF_Mode", ControlKind::kComboBox},
    {control::kPaperSize, "DocumentSize", ControlKind::kComboBox},
    {control::kScanType, "ColorMode", ControlKind::kComboBox},
    {control::kResolution, "Resolution", ControlKind::kComboBox},
    {control::kRotation, "Rotation", ControlKind::kComboBox},
    {control::kUnit, "Unit", ControlKind::kComboBox},
    {control::kScale, "Scale", ControlKind::kNumberEdit},
    {control::kAdjustAuto, "AdjustMode", ControlKind::kRadioPair},
    {control::kAdjustManual, "AdjustMode", ControlKind::kRadioPair},
    {control::kRotateBackSide, "RotateBackSide", ControlKind::kCheckBox},
};

// Above this resolution the scale may not exceed 100 %.
constexpr int32_t kFullScaleResolutionLimit = 600;
constexpr int32_t kHighResolutionScaleLimit = 100;

// What follows a changed combo box, once its value is stored.
uint32_t ComboEffects(int controlId) {
  switch (controlId) {
    case control::kScanType:
      return effect::kImageSizeReadout | effect::kReprocess | effect::kAdjustTabs;
    case control::kResolution:
      return effect::kImageSizeReadout | effect::kAdjustTabs;
    case control::kRotation:
      return effect::kOrientationIcon;
    case control::kPaperSize:
      return effect::kCropPreset;
    case control::kFeeder:
      return effect::kToolbarState | effect::kOrientationIcon;
    case control::kUnit:
      return effect::kSetUnit | effect::kImageSizeReadout | effect::kToolbarState | effect::kRepaintImage;
    default:
      return 0;
  }
}

// Effects stay 0 here, so a failure carries no follow-up work even if an earlier write in the same
// call succeeded.
ControlChange Failed() {
  ControlChange change;
  change.result = 1;
  return change;
}

}  // namespace

const ControlSetting* ControlSettingsBegin() { return std::begin(kControls); }
const ControlSetting* ControlSettingsEnd() { return std::end(kControls); }

const ControlSetting* FindControlSetting(int controlId) {
  for (const ControlSetting& row : kControls)
    if (row.controlId == controlId) return &row;
  return nullptr;
}

int32_t StoredSetting(SettingsBackend& store, const char* name) {
  const SettingDefinition* definition = FindSetting(name);
  // A name absent from the settings table falls back to 0.
  const int32_t fallback = definition ? definition->DefaultValue() : 0;
  // Starting from the fallback keeps the result defined, since the return code of ReadDword is not
  // looked at.
  int32_t value = fallback;
  store.ReadDword(name, fallback, &value);
  return value;
}

ControlChange ApplyComboSelection(SettingsBackend& store, int controlId, int32_t previous, int32_t selected) {
  const ControlSetting* row = FindControlSetting(controlId);
  // The kind check matters because the table also holds the scale edit, the radios and the check
  // box, which must not be written through this path.
  if (!row || row->kind != ControlKind::kComboBox || previous == selected) return {};
  if (store.WriteDword(row->setting, selected) != 0) return Failed();

  ControlChange change;
  change.effects = ComboEffects(controlId);
  // Both comparisons are strict. Choosing 600 with a scale of 200 leaves the scale alone, while
  // choosing 1200 with 200 lowers it to 100, and 1200 with 80 keeps 80.
  if (controlId == control::kResolution && selected > kFullScaleResolutionLimit &&
      StoredSetting(store, "Scale") > kHighResolutionScaleLimit) {
    // The resolution is already stored: a failed scale write still reports the failure
    // so that the window reloads both controls from what is stored.
    if (store.WriteDword("Scale", kHighResolutionScaleLimit) != 0) return Failed();
    // Added to the resolution's own effects, not replacing them, so the readout and tabs are still
    // refreshed.
    change.effects |= effect::kShowScale | effect::kRepaintImage;
    change.scale = kHighResolutionScaleLimit;
  }
  return change;
}

ControlChange ApplyAdjustModeRadios(SettingsBackend& store, bool automaticChecked) {
  const int32_t mode = automaticChecked ? 0 : 1;
  // Comparing with the store stops a click on the radio already in force from triggering another
  // reprocess.
  if (mode == StoredSetting(store, "AdjustMode")) return {};
  if (store.WriteDword("AdjustMode", mode) != 0) return Failed();
  ControlChange change;
  change.effects = effect::kToolbarState | effect::kReprocess;
  return change;
}

ControlChange ApplyRotateBackSide(SettingsBackend& store, bool checked) {
  // Written without comparing to the stored value, so even an unchanged state asks for the icon
  // update.
  if (store.WriteDword("RotateBackSide", checked ? 1 : 0) != 0) return Failed();
  ControlChange change;
  change.effects = effect::kOrientationIcon;
  return change;
}

}  // namespace tanzelot

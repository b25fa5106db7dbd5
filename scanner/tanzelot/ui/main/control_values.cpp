/*
 * Gathers the stored settings into one plain struct, turning the two on/off settings into
 * booleans; it issues no writes.
 */
#include "scanner/tanzelot/ui/main/control_values.h"

#include "scanner/tanzelot/ui/main/control_settings.h"

namespace tanzelot {

MainControlValues LoadMainControlValues(SettingsBackend& store, int32_t defaultPaperSize) {
  MainControlValues values;
  values.feeder = StoredSetting(store, "ADF_Mode");
  values.scanType = StoredSetting(store, "ColorMode");
  // StoredSetting would fall back to the settings table, so this read passes the caller's paper as
  // both fallback and starting value.
  int32_t paper = defaultPaperSize;
  store.ReadDword("DocumentSize", defaultPaperSize, &paper);
  values.paperSize = paper;
  values.resolution = StoredSetting(store, "Resolution");
  values.scale = StoredSetting(store, "Scale");
  values.manualAdjust = StoredSetting(store, "AdjustMode") != 0;
  values.rotation = StoredSetting(store, "Rotation");
  values.rotateBackSide = StoredSetting(store, "RotateBackSide") != 0;
  values.unit = StoredSetting(store, "Unit");
  return values;
}

}  // namespace tanzelot

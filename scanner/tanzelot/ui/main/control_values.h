#pragma once
// What each settings control of the main scan dialog shows when the dialog loads its
// controls from the settings.
#include <cstdint>

#include "scanner/tanzelot/engine/settings/settings_backend.h"

namespace tanzelot {

struct MainControlValues {
  int32_t feeder = 0;          // "ADF_Mode"
  int32_t scanType = 1;        // "ColorMode"
  int32_t paperSize = 0;       // "DocumentSize"
  int32_t resolution = 300;    // "Resolution"
  int32_t scale = 100;         // "Scale"
  bool manualAdjust = false;   // radio 2001 rather than 2000: "AdjustMode" not 0
  int32_t rotation = 0;        // "Rotation"
  bool rotateBackSide = false; // check box 2146: "RotateBackSide" not 0
  int32_t unit = 2;            // "Unit"
};

// Missing settings take their defaults; a missing paper size takes the user's default
// paper (Letter or A4, chosen from the locale), not the table's.
MainControlValues LoadMainControlValues(SettingsBackend& store, int32_t defaultPaperSize);

}  // namespace tanzelot

#pragma once
// The checks the Scan, Preview and Zoom commands of the main scan dialog make before
// scanning, and how their outcome is shown. The window supplies the question box and
// the feeder query; nothing here touches a window or the scanner.
#include <cstdint>
#include <functional>

#include "scanner/tanzelot/engine/settings/settings_backend.h"
#include "scanner/tanzelot/engine/uistate/crop_rect.h"

namespace tanzelot {

// Asks the scanner whether paper is in the feeder: 0 and *paper set, or the query's
// failure code (2 with no scanner).
using FeederQuery = std::function<int(bool* paper)>;
// Shows the too-large question; true when the user chose OK.
using TooLargeQuestion = std::function<bool()>;

// Scan: a final image beyond the size limits asks first (Cancel gives 11); with the
// custom paper size the feeder must be empty (paper gives 0x1002). 0 lets the scan go on.
// The feeder is not queried for a standard paper size.
int CheckScanStart(SettingsBackend& store, const CropRect& crop, const TooLargeQuestion& askTooLarge,
                   const FeederQuery& queryFeeder);

// Preview and Zoom: the feeder must be empty (paper gives 0x1000).
int CheckFeederEmptyForPreview(const FeederQuery& queryFeeder);

// How a command's code is shown: 0 none (success and the user's cancel), 0x30 warning
// for a preview with paper in the feeder, 0x10 stop for every other failure.
uint32_t ScanErrorBoxStyle(int code);

// Whether the stored preview is cleared after the code's message: it no longer matches
// what the feeder would scan.
bool ClearsPreviewAfter(int code);

}  // namespace tanzelot

#pragma once
// The capabilities of the scanner, fixed in the source, and what the negotiated values
// mean for a scan without the user interface.
#include <string>

#include "scanner/tanzelot/engine/params/scan_parameters.h"

namespace tanzelot {

class DeVuvez;
class WqScanner_BaseScanner;

constexpr int CCAP_FROM_PUSHSCAN = 0x8001;

// Replaces the engine's capability list (and the records a reset restores) by the
// device's 34 capabilities. `settingsKey` is the model's default settings key, the
// value of the source's own settings-key capability. Returns 0.
int BuildDeviceCapabilities(DeVuvez& engine, const std::string& settingsKey);

// The smaller list an engine starts with.
int BuildSampleCapabilities(DeVuvez& engine);

// The parameters of a scan without the user interface, from the negotiated values.
// `scanner` may be null (no session): the scanner's defaults, pixel sizes and feeder
// queries are then skipped. Returns the status of a failed feeder query, else 0.
int CapabilitiesToScanParameters(DeVuvez& engine, WqScanner_BaseScanner* scanner, ScanParameters* out);

}  // namespace tanzelot

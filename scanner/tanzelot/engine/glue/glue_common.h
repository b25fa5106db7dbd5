#pragma once
// What the event handlers of the glue share.
#include "scanner/tanzelot/engine/settings/scan_parameter_builder.h"
#include "scanner/tanzelot/engine/twain/callback_record.h"

namespace tanzelot {

class DeVuvez;
class WqScanner_BaseScanner;

// The scanner of the open session; null while there is none.
WqScanner_BaseScanner* SessionScanner();

// The builder's inputs for a final scan from the stored settings in `store`: the
// session's scanner, and its feeder asked under the scanner access lock.
BuilderInputs FinalScanInputs(SettingsBackend& store);

// Builds the capability list and points the settings store at the key the settings-key
// capability names, then starts the session's settings there (events 1 and 10).
int PrepareCapabilitiesAndSettings(DeVuvez& engine);
// Only the second half: on failure the store keeps its previous key.
int FollowSettingsKey(DeVuvez& engine);

// Event 10: the connection to open the scanner with.
int OnConnection(DeVuvez& engine, CallbackRecord* record);
// Event 13: the parameters of the next page.
int OnScanParameters(DeVuvez& engine, CallbackRecord* record);

}  // namespace tanzelot

#pragma once
// The main dialog's state between two openings: the crop rectangle in the setting
// "PreviewCrop" (on the glass, not mirrored), the preview pane size in a record file
// (record "UiInfo": int32 16, 0, width, height) and the preview in the preview cache
// (the session's preview services 2 and 3). Restoring deletes both files, so a preview
// comes back at most once, and only to a pane of the same size on the same device.
//
// Results: 0, or the first failure: 3 for a file that cannot be created, written or
// read (and for a crop the settings store did not take), 2 for a pane of another size
// or a foreign "UiInfo", else the preview service's status.
#include "scanner/tanzelot/engine/session/record_file.h"
#include "scanner/tanzelot/engine/session/scan_session.h"
#include "scanner/tanzelot/engine/settings/settings_backend.h"
#include "scanner/tanzelot/engine/uistate/ui_state_host.h"

namespace tanzelot {

// Where the state goes. The data source passes the model's temporary file names
// (application strings 1000 and 1001).
struct UiStateStores {
  SettingsBackend* settings = nullptr;
  ScanSession* session = nullptr;          // null: no preview to save or restore
  const char* uiInfoPath = nullptr;
  const char* previewCachePath = nullptr;
  RecordFile::StreamOpener openUiInfo = nullptr;  // null: std::fopen
};

// When the main dialog is destroyed. Does nothing (0) unless both dialog windows exist.
// A preview that is absent, zoomed, or not reached because the pane size could not be
// written is not saved, and then no older preview cache is left behind either: the next
// dialog opens without a preview.
int SaveUiState(UiStateHost& host, const UiStateStores& stores);

// When the main dialog is created. Both files are gone afterwards, whatever happened.
int LoadUiState(UiStateHost& host, const UiStateStores& stores);

}  // namespace tanzelot

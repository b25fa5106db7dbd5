#pragma once
// Which buttons of the main scan dialog are enabled or checked, from the settings and
// the preview's state.
#include "scanner/tanzelot/engine/settings/settings_backend.h"

namespace tanzelot {

struct ToolbarState {
  bool rotateBackSideEnabled = false;  // check box 2146: both sides only
  bool adjustPanelShown = false;       // tab strip and panel: manual adjustment only
  bool zoomEnabled = false;            // tool 1001: a preview and the custom paper size
  int zoomImage = 6;                   // 7 while the preview is zoomed
  bool mirrorChecked = false;          // tool 1007
  bool reverseChecked = false;         // tool 1006
  bool clearEnabled = false;           // tool 1002
};

ToolbarState ComputeToolbarState(SettingsBackend& store, bool previewPresent, int zoomDepth);

}  // namespace tanzelot

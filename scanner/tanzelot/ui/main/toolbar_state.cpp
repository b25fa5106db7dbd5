/*
 * Works out the button states afresh on each call from the stored settings and the two preview
 * arguments, keeping nothing in between.
 */
#include "scanner/tanzelot/ui/main/toolbar_state.h"

#include "scanner/tanzelot/ui/main/control_settings.h"

namespace tanzelot {

ToolbarState ComputeToolbarState(SettingsBackend& store, bool previewPresent, int zoomDepth) {
  ToolbarState state;
  state.rotateBackSideEnabled = StoredSetting(store, "ADF_Mode") == 1;
  state.adjustPanelShown = StoredSetting(store, "AdjustMode") != 0;
  // The crop frame exists only for the custom paper size (0).
  state.zoomEnabled = previewPresent && StoredSetting(store, "DocumentSize") == 0;
  // A zoom depth left over while zooming is disabled still gives image 6, because 7 needs both
  // conditions.
  state.zoomImage = state.zoomEnabled && zoomDepth != 0 ? 7 : 6;
  state.mirrorChecked = StoredSetting(store, "ImageMirror") == 1;
  state.reverseChecked = StoredSetting(store, "AdjustColorReverse") == 1;
  state.clearEnabled = previewPresent;
  return state;
}

}  // namespace tanzelot

#pragma once
// The adjustment tabs of the main scan dialog: which pages a scan type offers, which
// page is selected after a rebuild, tab tips and Ctrl+Tab stepping.
#include <cstdint>

#include "scanner/tanzelot/engine/settings/settings_backend.h"

namespace tanzelot {

// Pages 0..count-1: one for black and white (and the photo mode, which scans one bit),
// four for grey, six for true colour; none for any other value.
int AdjustTabCount(uint32_t colorMode);

struct AdjustTabsChoice {
  int tabCount = 0;
  int32_t page = 0;  // the tab selected and shown
  int result = 0;    // 1 when writing "AdjustTabSelect" back failed
};

// From the stored "ColorMode" and "AdjustTabSelect": a stored page that has no tab gives
// page 0. The selected page is written back to "AdjustTabSelect".
AdjustTabsChoice ChooseAdjustTabs(SettingsBackend& store);

// The string-table key of a page's tip ("STR_WHITE_SPACE" beyond page 5).
const char* AdjustTabTipKey(int page);

// Ctrl+Tab (Shift: backwards) from `current` among `count` tabs, wrapping at both ends;
// `current` itself when there is nothing to step to.
int NextAdjustTab(int current, int count, bool backwards);

}  // namespace tanzelot

/*
 * Works out the adjustment tabs from the stored colour mode and keeps the selected page within
 * them. ChooseAdjustTabs reads both settings, corrects the page and writes it back even when
 * unchanged; the tip and stepping functions work on page numbers alone.
 */
#include "scanner/tanzelot/ui/main/adjust_tabs.h"

#include "scanner/tanzelot/ui/main/control_settings.h"

namespace tanzelot {
namespace {
constexpr uint32_t kPhotoMode = 0x4D4E5048;  // 'MNPH'
}  // namespace

int AdjustTabCount(uint32_t colorMode) {
  switch (colorMode) {
    case 1:
    case kPhotoMode:
      return 1;
    case 8:
      return 4;
    case 24:
      return 6;
    default:
      return 0;
  }
}

AdjustTabsChoice ChooseAdjustTabs(SettingsBackend& store) {
  AdjustTabsChoice choice;
  choice.tabCount = AdjustTabCount(static_cast<uint32_t>(StoredSetting(store, "ColorMode")));
  const int32_t stored = StoredSetting(store, "AdjustTabSelect");
  // Page 5 stored in mode 24 falls back to 0 in mode 8, which has pages 0 to 3.
  choice.page = stored >= 0 && stored < choice.tabCount ? stored : 0;
  choice.result = store.WriteDword("AdjustTabSelect", choice.page) == 0 ? 0 : 1;
  return choice;
}

const char* AdjustTabTipKey(int page) {
  static constexpr const char* kTips[] = {"STR_TIP_BRIGHTNESS", "STR_TIP_FILTER",       "STR_TIP_CURVES",
                                          "STR_TIP_LEVELS",     "STR_TIP_COLORBALANCE", "STR_TIP_HUE_SATURATION"};
  return page >= 0 && page < 6 ? kTips[page] : "STR_WHITE_SPACE";
}

int NextAdjustTab(int current, int count, bool backwards) {
  if (count <= 1 || current < 0 || current >= count) return current;
  // Adding `count` first keeps the operand from going negative: backwards from tab 0 of 4, (0 + 4
  // - 1) % 4 is 3.
  return backwards ? (current + count - 1) % count : (current + 1) % count;
}

}  // namespace tanzelot

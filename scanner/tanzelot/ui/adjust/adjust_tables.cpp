/*
 * Holds the constant tables that tie the panel's control ids to settings, pages and colour balance
 * ranges, with linear lookups over them. An id or page that is not in a table gives null or -1,
 * which callers use to tell control kinds apart.
 */
#include "scanner/tanzelot/ui/adjust/adjust_tables.h"

namespace tanzelot {

// The text limit leaves room for the sign: 4 characters hold -100, 2 hold -2. The strings are the
// keys the values are stored under, so a changed spelling would read another setting.
const AdjustSettingRow kAdjustSettingTable[kAdjustSettingRows] = {
    {2025, 2050, 0, -100, 100, 5, 4, "AdjustBrightness"},
    {2075, 2051, 0, -100, 100, 5, 4, "AdjustContorast"},
    {2076, 2052, 0, -2, 3, 1, 2, "AdjustSharpness"},
    {2077, 2053, 0, 0, 100, 5, 3, "AdjustLowDensityAdjustment"},
    {2027, 2059, 0, -100, 100, 5, 4, "AdjustTonecurveValue"},
    {2078, 2061, 0, -100, 100, 5, 4, "AdjustColorBalanceCR_S"},
    {2079, 2062, 0, -100, 100, 5, 4, "AdjustColorBalanceMG_S"},
    {2080, 2063, 0, -100, 100, 5, 4, "AdjustColorBalanceYB_S"},
    {2134, 2131, 0, -100, 100, 5, 4, "AdjustColorBalanceCR_M"},
    {2135, 2132, 0, -100, 100, 5, 4, "AdjustColorBalanceMG_M"},
    {2136, 2133, 0, -100, 100, 5, 4, "AdjustColorBalanceYB_M"},
    {2140, 2137, 0, -100, 100, 5, 4, "AdjustColorBalanceCR_H"},
    {2141, 2138, 0, -100, 100, 5, 4, "AdjustColorBalanceMG_H"},
    {2142, 2139, 0, -100, 100, 5, 4, "AdjustColorBalanceYB_H"},
    {2081, 2064, 0, -180, 180, 5, 4, "AdjustHue"},
    {2082, 2065, 0, -100, 100, 5, 4, "AdjustSaturation"},
    {2083, 2066, 0, -100, 100, 5, 4, "AdjustLightness"},
};

// Six ids per range, each slider followed by its edit. Lookups divide the index by 6, so the order
// matters.
const int32_t kBalanceRangeControls[18] = {2078, 2061, 2079, 2062, 2080, 2063, 2134, 2131, 2135,
                                           2132, 2136, 2133, 2140, 2137, 2141, 2138, 2142, 2139};

const AdjustSettingRow* AdjustRowOfSlider(int id) {
  for (const AdjustSettingRow& row : kAdjustSettingTable) {
    if (row.slider == id) return &row;
  }
  return nullptr;
}

const AdjustSettingRow* AdjustRowOfEdit(int id) {
  for (const AdjustSettingRow& row : kAdjustSettingTable) {
    if (row.edit == id) return &row;
  }
  return nullptr;
}

int AnchorOfPage(int page) {
  static constexpr int kAnchors[kAdjustPages] = {2029, 2030, 2028, 2031, 2032, 2033};
  return page >= 0 && page < kAdjustPages ? kAnchors[page] : -1;
}

int BalanceRangeOfControl(int id) {
  for (int i = 0; i < 18; ++i) {
    // Id 2131 is at index 7, and 7 / 6 gives range 1.
    if (kBalanceRangeControls[i] == id) return i / 6;
  }
  return -1;
}

}  // namespace tanzelot

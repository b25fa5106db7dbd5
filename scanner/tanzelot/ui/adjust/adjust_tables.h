#pragma once
// The adjustment panel's tables: its 17 slider settings with their edits, ranges and
// page sizes, the anchor control of each of its six stacked pages, and the controls of
// each colour balance range.
#include <cstdint>

namespace tanzelot {

struct AdjustSettingRow {
  int32_t slider;
  int32_t edit;
  int32_t defaultValue;
  int32_t minimum;
  int32_t maximum;
  int32_t pageSize;
  int32_t textLimit;
  const char* setting;
};

constexpr int kAdjustSettingRows = 17;
extern const AdjustSettingRow kAdjustSettingTable[kAdjustSettingRows];

// The row of a slider or of an edit; null for other controls.
const AdjustSettingRow* AdjustRowOfSlider(int id);
const AdjustSettingRow* AdjustRowOfEdit(int id);

constexpr int kAdjustPages = 6;
// The control whose top-left corner becomes the panel's origin for a page; -1 for a
// page outside 0..5.
int AnchorOfPage(int page);

// Colour balance: the range (0 shadows, 1 midtones, 2 highlights) a control belongs
// to, or -1.
int BalanceRangeOfControl(int id);
extern const int32_t kBalanceRangeControls[18];

}  // namespace tanzelot

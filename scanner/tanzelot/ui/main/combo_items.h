#pragma once
// The item lists of the main scan dialog's combo boxes: item data is the value the box
// writes to its setting, the text comes from the string table.
#include <cstdint>
#include <string>
#include <string_view>

#include "scanner/tanzelot/ui/combo/combo_item_list.h"

namespace tanzelot {

struct ComboItemRow {
  int32_t value;
  const char* key;  // nullptr: the text is the resolution format filled with the value
};

struct ComboItemRows {
  const ComboItemRow* begin;
  const ComboItemRow* end;
};

// The rows of one box in the order shown; empty for a control that is no combo box.
ComboItemRows MainComboItemRows(int controlId);

// Fills `list` (emptied first) with the box's items.
void BuildMainComboItems(int controlId, ComboItemList& list, const ComboTextOfKey& textOfKey);

// A resolution item: "STR_RESOLUTION_DPI" with up to two plain "%d" or "%i" filled with
// the resolution; every other '%' is shown as it stands.
std::string ResolutionItemText(std::string_view format, int32_t dpi);

// The paper size chosen before the settings are read: Letter (6) for an English-
// speaking user, A4 (1) for everyone else.
int32_t DefaultPaperSize(bool englishUser);

}  // namespace tanzelot

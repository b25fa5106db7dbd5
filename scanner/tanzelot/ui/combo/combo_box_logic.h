#pragma once
// The owner-drawn combo box's behaviour that needs no window: the commit of the staging
// list, selection by item data, the arrow keys' step over separators, the selection
// kept when a list interaction ends without one, and the dropped list's width.
#include <string>

#include "scanner/tanzelot/ui/combo/combo_box_port.h"
#include "scanner/tanzelot/ui/combo/combo_item_list.h"

namespace tanzelot {

// The whole text of an item, read into a buffer sized by the item's text length.
// false (text empty) when the box cannot give it.
bool ReadItemText(const ComboBoxPort& box, int index, std::string* text);

// Refills the box from the list when they differ (count, a text or an item data), then
// sets the dropped width and invalidates the parent; after a refill nothing is
// selected. The list is empty afterwards in every case. true when the box was refilled.
bool CommitComboItems(ComboBoxPort& box, ComboItemList& list);

// Selects the first item carrying data; *lastSelection follows every successful
// selection. No such item: item 0 is selected and the result is -1. The count cannot be
// read: -1 and nothing changes. Else the item count.
int SetCurSelByData(ComboBoxPort& box, int data, int* lastSelection);

// The item data of the selected item; -1 when nothing is selected or it cannot be read.
int GetCurSelData(const ComboBoxPort& box);

// The dropped list is as wide as the box, or as the widest text plus a scroll bar and
// 8 pixels when that is wider.
void AdjustDroppedWidth(ComboBoxPort& box);

enum class ArrowStep { kPrevious, kNext };

// Before the box handles an arrow key: when the item the key leads to is a separator,
// it is selected at once, so that the box's own handling moves one item further. true
// when a separator was selected.
bool StepOntoSeparator(ComboBoxPort& box, ArrowStep step);

// A list interaction ended (CBN_SELENDOK): with nothing selected, the last selection
// is selected again.
void RestoreLastSelection(ComboBoxPort& box, int lastSelection);

}  // namespace tanzelot

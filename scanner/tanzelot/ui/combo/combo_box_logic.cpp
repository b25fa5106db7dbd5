/*
 * Drives a combo box through ComboBoxPort alone. Items are staged in a ComboItemList and committed
 * in one go, which refills the box only when something differs and then widens the dropped list.
 * Selection works by item data rather than index, and the caller keeps the last selected index,
 * which SetCurSelByData updates and RestoreLastSelection reads. Items with empty text act as
 * separators.
 */
#include "scanner/tanzelot/ui/combo/combo_box_logic.h"

#include <algorithm>
#include <vector>

namespace tanzelot {
namespace {

// Extra width of the dropped list beyond the text and the scroll bar.
constexpr int kDroppedWidthMargin = 8;

bool ListDiffers(const ComboBoxPort& box, const std::vector<ComboItem>& items) {
  const int count = box.GetCount();
  // A count that cannot be read counts as a difference, so the box is refilled.
  if (count < 0 || static_cast<size_t>(count) != items.size()) return true;
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (!ReadItemText(box, i, &text) || text != items[static_cast<size_t>(i)].text) return true;
    if (box.GetItemData(i) != static_cast<intptr_t>(items[static_cast<size_t>(i)].data)) return true;
  }
  return false;
}

bool IsSeparator(const ComboBoxPort& box, int index) {
  std::string text;
  // A failed read also leaves the text empty, so the result must be checked first.
  return ReadItemText(box, index, &text) && text.empty();
}

}  // namespace

bool ReadItemText(const ComboBoxPort& box, int index, std::string* text) {
  text->clear();
  const int length = box.GetTextLength(index);
  if (length < 0) return false;
  // The extra character holds the terminator that GetText writes.
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  const int copied = box.GetText(index, buffer.data());
  if (copied < 0) return false;
  // The smaller length keeps the assignment inside the buffer even if the box reports more
  // characters copied than announced.
  text->assign(buffer.data(), static_cast<size_t>(std::min(copied, length)));
  return true;
}

bool CommitComboItems(ComboBoxPort& box, ComboItemList& list) {
  const std::vector<ComboItem>& items = list.items();
  const bool differs = ListDiffers(box, items);
  if (differs) {
    box.ResetContent();
    for (size_t i = 0; i < items.size(); ++i) {
      const int index = box.InsertString(static_cast<int>(i), items[i].text);
      // Data goes to the index the box returned; a failed insertion has no item to carry it.
      if (index >= 0) box.SetItemData(index, static_cast<intptr_t>(items[i].data));
    }
    AdjustDroppedWidth(box);
    box.InvalidateParent();
  }
  list.Clear();
  return differs;
}

int SetCurSelByData(ComboBoxPort& box, int data, int* lastSelection) {
  const int count = box.GetCount();
  if (count < 0) return -1;
  for (int i = 0; i < count; ++i) {
    if (box.GetItemData(i) != static_cast<intptr_t>(data)) continue;
    if (box.SetCurSel(i) != kComboError) *lastSelection = i;
    return count;
  }
  // The fallback does select item 0, so a result of -1 does not mean the selection is unchanged.
  if (box.SetCurSel(0) != kComboError) *lastSelection = 0;
  return -1;
}

int GetCurSelData(const ComboBoxPort& box) {
  const int selected = box.GetCurSel();
  if (selected < 0) return -1;
  const intptr_t data = box.GetItemData(selected);
  // An item whose data is -1 cannot be told apart from a failure.
  return data == kComboError ? -1 : static_cast<int>(data);
}

void AdjustDroppedWidth(ComboBoxPort& box) {
  int width = box.WindowWidth();
  const int count = box.GetCount();
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (!ReadItemText(box, i, &text)) continue;
    // With a box of 100, a text of 120 and a scroll bar of 17, the width becomes 120 + 17 + 8 =
    // 145.
    width = std::max(width, box.TextWidth(text) + box.ScrollBarWidth() + kDroppedWidthMargin);
  }
  box.SetDroppedWidth(width);
}

bool StepOntoSeparator(ComboBoxPort& box, ArrowStep step) {
  // With item 2 selected and a separator at 3, kNext selects 3 and the box's own step then reaches
  // 4. With nothing selected (-1), kNext looks at item 0 and kPrevious at -2, which is rejected.
  const int target = box.GetCurSel() + (step == ArrowStep::kPrevious ? -1 : 1);
  const int count = box.GetCount();
  if (target < 0 || target >= count || !IsSeparator(box, target)) return false;
  box.SetCurSel(target);
  return true;
}

void RestoreLastSelection(ComboBoxPort& box, int lastSelection) {
  if (box.GetCurSel() == kComboError) box.SetCurSel(lastSelection);
}

}  // namespace tanzelot

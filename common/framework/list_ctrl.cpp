/*
 * Wraps list view messages by filling a zeroed item or column structure and sending it to the
 * control, whose answer is returned.
 */
#include "common/framework/list_ctrl.h"

#include <vector>

namespace tanz {

ListItemChange ReadItemChange(const NMHDR* header) {
  ListItemChange change;
  // A null header gives the defaults, with row -1 and no changed flags, so becameSelected is
  // false.
  if (header == nullptr) return change;
  const auto* view = reinterpret_cast<const NMLISTVIEW*>(header);
  change.item = view->iItem;
  change.subItem = view->iSubItem;
  change.oldState = view->uOldState;
  change.newState = view->uNewState;
  change.changed = view->uChanged;
  return change;
}

int CListCtrl::InsertColumn(int column, const char* heading, int format, int width) {
  LVCOLUMNA entry{};
  // With a negative width LVCF_WIDTH is left out and the control ignores cx.
  entry.mask = LVCF_FMT | LVCF_TEXT | LVCF_SUBITEM | (width >= 0 ? LVCF_WIDTH : 0);
  entry.fmt = format;
  entry.cx = width;
  entry.pszText = const_cast<char*>(heading);
  entry.iSubItem = column;
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&entry)));
}

int CListCtrl::InsertItem(int item, const char* text) {
  LVITEMA entry{};
  entry.mask = LVIF_TEXT;
  entry.iItem = item;
  entry.pszText = const_cast<char*>(text);
  return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&entry)));
}

BOOL CListCtrl::SetItemText(int item, int subItem, const char* text) {
  LVITEMA entry{};
  // The row travels in wParam, so only the column is filled in here.
  entry.iSubItem = subItem;
  entry.pszText = const_cast<char*>(text);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&entry)));
}

std::string CListCtrl::GetItemText(int item, int subItem) const {
  // The control copies at most the buffer's size and says how much it copied: grow
  // until the text fits with room to spare.
  for (size_t size = 256; size <= (1u << 20); size *= 4) {
    std::vector<char> buffer(size, '\0');
    LVITEMA entry{};
    entry.iSubItem = subItem;
    entry.pszText = buffer.data();
    entry.cchTextMax = static_cast<int>(size);
    const int copied = static_cast<int>(SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&entry)));
    if (copied < 0) return std::string();
    // A nearly full buffer may hold a cut text. At size 256 up to 254 characters are accepted; 255
    // leads to another try with 1024.
    if (static_cast<size_t>(copied) + 1 < size) return std::string(buffer.data(), static_cast<size_t>(copied));
  }
  // Reached when even the last buffer of 1048576 bytes was full: the result is empty rather than a
  // cut text.
  return std::string();
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  // Only bits in mask change: state 0 with mask LVIS_SELECTED deselects the row and leaves its
  // focus alone.
  LVITEMA entry{};
  entry.state = state;
  entry.stateMask = mask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&entry)));
}

}  // namespace tanz

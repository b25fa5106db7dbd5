#pragma once
// A list view in report view: columns, rows, selection, and the data of its
// item-changed notification.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "common/framework/wnd.h"

namespace tanz {

// What LVN_ITEMCHANGED tells: the row, and its state before and after.
struct ListItemChange {
  int item = -1;
  int subItem = 0;
  UINT oldState = 0;
  UINT newState = 0;
  UINT changed = 0;  // LVIF_ flags of what changed

  bool becameSelected() const {
    return (changed & LVIF_STATE) != 0 && (newState & LVIS_SELECTED) != 0 && (oldState & LVIS_SELECTED) == 0;
  }
};

// The change an LVN_ITEMCHANGED header carries (the header is an NMLISTVIEW).
ListItemChange ReadItemChange(const NMHDR* header);

class CListCtrl : public CWnd {
 public:
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  // Sets all extended styles (LVS_EX_...); returns the previous ones.
  DWORD SetExtendedStyle(DWORD styles) {
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(styles)));
  }
  // The new column's index, or -1.
  int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1);
  int GetColumnWidth(int column) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column))); }
  // The new row's index, or -1.
  int InsertItem(int item, const char* text);
  BOOL SetItemText(int item, int subItem, const char* text);
  std::string GetItemText(int item, int subItem) const;
  int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
  BOOL SetItemState(int item, UINT state, UINT mask);
  UINT GetItemState(int item, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(item), static_cast<LPARAM>(mask)));
  }
  // The next row after start (-1: from the first) with the LVNI_ flags, or -1.
  int GetNextItem(int start, UINT flags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), MAKELPARAM(flags, 0)));
  }
  BOOL EnsureVisible(int item, BOOL partialOk) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), partialOk));
  }
};

}  // namespace tanz

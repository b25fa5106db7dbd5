#pragma once
// The owner-drawn combo box of the data source's and the set-up utility's dialogs
// (CBS_OWNERDRAWFIXED | CBS_HASSTRINGS): separator items drawn as a grey line that the
// arrow keys step over, optional bold items, a dropped list wide enough for its longest
// text, filled from the program's staging list (combo_item_list.h) and selected by item
// data. Each program embeds its own edit class: CMyComboBoxT<ThatProgramsEdit>.
#include <windows.h>

#include "common/framework/combo_box.h"
#include "scanner/tanzelot/ui/combo/combo_item_list.h"

namespace tanzelot {

// Sent to the box's parent after an item's text is drawn, before the focus rectangle:
// wParam 0, lParam the DRAWITEMSTRUCT. The answer is not used.
constexpr UINT kComboItemDrawnMessage = WM_USER + 102;

// AddComboItemByKey on the program's list with the string table's texts (a missing key
// is reported by the table and gives an empty text). Always 0.
int AddComboItemByKey(int itemData, int append, const char* key);

class CMyComboBoxBase : public tanz::CComboBox {
 public:
  // Commits the program's staging list (CommitComboItems in combo_box_logic.h).
  bool CommitComboItems();
  int SetCurSelByData(int data);
  int GetCurSelData() const;
  void AdjustDroppedWidth();

  // Bold drawing of every item but the first.
  void SetBold(bool bold) { bold_ = bold ? 1 : 0; }
  int lastSelection() const { return lastSelection_; }

  // The arrow keys step over separators (the key itself always goes on to the box).
  BOOL PreTranslateMessage(MSG* msg) override;
  void DrawItem(DRAWITEMSTRUCT* item) override;
  // CBN_SELENDOK is used up here (OnSelendok); the dialogs react to CBN_SELCHANGE.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  void OnSelendok();

 private:
  int bold_ = 0;
  int lastSelection_ = -1;
};

template <class Edit>
class CMyComboBoxT : public CMyComboBoxBase {
 public:
  // Built and destroyed with the box; no dialog attaches it to a window.
  Edit& edit() { return edit_; }

 private:
  Edit edit_;
};

}  // namespace tanzelot

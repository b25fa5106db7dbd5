#pragma once
// The framework's test dialog: an edit, a counting button, the owner-drawn combo box
// with a test edit class, a list view, a frame with a window inside it, OK and Cancel.
// It records what reaches it, so that tests compare it with what the driver did.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "common/framework/dialog.h"
#include "common/framework/edit.h"
#include "common/framework/list_ctrl.h"
#include "scanner/tanzelot/ui/combo/my_combo_box_win.h"
#include "tests/wine/framework/test_dialog_ids.h"

namespace tanz::testing {

// The program's edit class that the combo box embeds; the tests only need one.
class TestEdit : public CEdit {
 public:
  TestEdit() { ++constructed; }
  ~TestEdit() override { ++destroyed; }
  static inline int constructed = 0;
  static inline int destroyed = 0;
};

using TestComboBox = tanzelot::CMyComboBoxT<TestEdit>;

// A list view object that records the notifications reflected to it and lets them go
// on to the dialog.
class RecordingList : public CListCtrl {
 public:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_NOTIFY) {
      const ListItemChange change = ReadItemChange(reinterpret_cast<NMHDR*>(lParam));
      if (reinterpret_cast<NMHDR*>(lParam)->code == LVN_ITEMCHANGED && change.becameSelected()) {
        selectedRows.push_back(change.item);
      }
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, result);
  }
  std::vector<int> selectedRows;
};

// Sent by a test's driver thread: the dialog's thread repaints the combo box at once.
constexpr UINT kRepaintChoice = WM_APP + 1;

class TestDialog : public CDialog {
 public:
  TestDialog() : CDialog(IDD_FRAMEWORK_TEST) {
    MapCommand(IDC_COUNT, BN_CLICKED, [this] {
      ++counted;
      SetDlgItemText(IDC_LABEL, ("counted " + std::to_string(counted)).c_str());
    });
    MapCommand(IDC_CHOICE, CBN_SELCHANGE, [this] { chosenData.push_back(choice.GetCurSelData()); });
    MapCommand(IDC_CHOICE, CBN_SELENDOK, [this] { ++selEndOkAtDialog; });
    MapNotify(IDC_LIST, LVN_ITEMCHANGED, [this](NMHDR* header) {
      const ListItemChange change = ReadItemChange(header);
      if (change.becameSelected()) dialogSelectedRows.push_back(change.item);
      return LRESULT{0};
    });
  }

  std::function<void(TestDialog&)> onInit;  // runs at the end of OnInitDialog
  std::string storedName;                   // the edit's text when OK was pressed
  int counted = 0;
  int selEndOkAtDialog = 0;
  std::vector<int> chosenData;
  std::vector<int> dialogSelectedRows;
  std::vector<int> drawnItems;  // items the combo box announced after drawing them (WM_USER + 102)

  TestComboBox choice;
  RecordingList list;
  HWND nested = nullptr;  // a window inside the frame

 protected:
  BOOL OnInitDialog() override {
    choice.SubclassDlgItem(IDC_CHOICE, GetSafeHwnd());
    list.Attach(GetDlgItem(IDC_LIST));
    list.InsertColumn(0, "Row", LVCFMT_LEFT, 100);
    for (int i = 0; i < 3; ++i) list.InsertItem(i, ("row " + std::to_string(i)).c_str());
    nested = CreateWindowExA(0, "STATIC", "in", WS_CHILD | WS_VISIBLE, 10, 15, 30, 20, GetDlgItem(IDC_FRAME),
                             nullptr, nullptr, nullptr);
    if (onInit) onInit(*this);
    return TRUE;
  }
  void OnOK() override {
    storedName = GetDlgItemText(IDC_NAME);
    CDialog::OnOK();
  }
  INT_PTR OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == tanzelot::kComboItemDrawnMessage) {
      drawnItems.push_back(static_cast<int>(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->itemID));
      return TRUE;
    }
    if (message == kRepaintChoice) {
      ::RedrawWindow(choice.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      return TRUE;
    }
    return CDialog::OnDialogMessage(message, wParam, lParam);
  }
};

}  // namespace tanz::testing

/*
 * Shows the printers of the database in a list view and turns the selected rows into the set to
 * remove. WM_INITDIALOG must come first: it sets list_, adds the columns and puts in a placeholder
 * row, which FillPrinterList later replaces with the printers. Changes of the selection are
 * reported to the parent window, which also receives the request to start the removal. Commands of
 * the context menu come back as WM_COMMAND and end in OnCommand, where the selection is written to
 * the database before it is used.
 */
#include "uninstall/app/select_dlg_win.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "common/win/wait_cursor.h"
#include "uninstall/app/qa_debug_dlg_win.h"
#include "uninstall/platform/win_handles_win.h"
#include "uninstall/res/resource.h"
#include "uninstall/rules/printer_selection.h"

namespace uninstall {
namespace {

constexpr int kColumns = 6;
// String numbers in column order; 183 is left out because it is the text for a local printer, not
// a title.
constexpr int kColumnTitles[kColumns] = {180, 181, 182, 184, 185, 186};
constexpr int kStringLoading = 198;
constexpr int kStringInstruction = 178;
constexpr int kStringWarning = 179;
constexpr int kStringLocal = 183;
constexpr int kStringYes = 187;
constexpr int kStringNo = 188;
constexpr int kStringNotApplicable = 189;

// Whether the per-user switch that offers the diagnostic list is set.
bool DiagnosticsEnabled() {
  char value[260] = {};
  DWORD size = sizeof value - 1;
  // A value that is missing, of another type, empty or too long for the buffer counts as switched
  // off.
  return RegGetValueA(HKEY_CURRENT_USER, "SOFTWARE\\NORVEL TASCOMI\\drvremove", nullptr, RRF_RT_REG_SZ, nullptr,
                      value, &size) == ERROR_SUCCESS &&
         value[0] != '\0';
}

void InsertRow(HWND list, int index, const std::string& text, int image, LPARAM data) {
  LVITEMA item = {};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = index;
  item.pszText = const_cast<char*>(text.c_str());
  item.iImage = image;
  item.lParam = data;
  ListView_InsertItem(list, &item);
}

void SetCell(HWND list, int row, int column, const std::string& text) {
  ListView_SetItemText(list, row, column, const_cast<char*>(text.c_str()));
}

}  // namespace

CSelectDlg::~CSelectDlg() {
  if (smallImages_ != nullptr) ImageList_Destroy(smallImages_);
  if (largeImages_ != nullptr) ImageList_Destroy(largeImages_);
  if (menu_ != nullptr) DestroyMenu(menu_);
}

INT_PTR CSelectDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
      strings_.SetModule(instance);
      list_ = GetDlgItem(window, IDC_PRINTER_LIST);
      for (int i = 0; i < kColumns; ++i) {
        // A copy, because pszText needs writable characters and the loader reuses its buffers.
        std::string title = strings_.Load(kColumnTitles[i]);
        LVCOLUMNA column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = 100;
        column.pszText = title.data();
        column.iSubItem = i;
        ListView_InsertColumn(list_, i, &column);
      }
      ListView_DeleteAllItems(list_);
      // The placeholder has no image, and its data of -1 cannot be mistaken for a printer's index.
      InsertRow(list_, 0, strings_.Load(kStringLoading), -1, -1);
      // Frees the lists of an earlier WM_INITDIALOG, since the destructor only knows the latest
      // pair.
      if (smallImages_ != nullptr) ImageList_Destroy(smallImages_);
      if (largeImages_ != nullptr) ImageList_Destroy(largeImages_);
      smallImages_ = ImageList_LoadImageA(instance, MAKEINTRESOURCEA(IDB_PRINTERS_SMALL), 18, 0, RGB(255, 0, 255),
                                          IMAGE_BITMAP, LR_CREATEDIBSECTION);
      largeImages_ = ImageList_LoadImageA(instance, MAKEINTRESOURCEA(IDB_PRINTERS_LARGE), 32, 0, RGB(255, 0, 255),
                                          IMAGE_BITMAP, LR_CREATEDIBSECTION);
      ListView_SetImageList(list_, smallImages_, LVSIL_SMALL);
      ListView_SetImageList(list_, largeImages_, LVSIL_NORMAL);
      // The pane owns its image lists (freed in its destructor), not the list view.
      SetWindowLongPtrA(list_, GWL_STYLE, GetWindowLongPtrA(list_, GWL_STYLE) | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS);
      strings_.SetItemTextFromId(window, IDC_SELECT_TEXT, kStringInstruction);
      strings_.SetItemTextFromId(window, IDC_SELECT_WARNING, kStringWarning);
      return TRUE;
    }
    case WM_SHOWWINDOW:
      shown_ = wParam != 0;
      return FALSE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom != IDC_PRINTER_LIST) return FALSE;
      if (header->code == LVN_ITEMCHANGED) {
        // Sent for every item change, so the parent gets 1 while at least one row is selected and
        // 0 once the last is deselected.
        SendMessageA(GetParent(window), WM_APP_ENABLE_UNINSTALL, ListView_GetSelectedCount(list_) > 0 ? 1 : 0, 0);
      } else if (header->code == NM_RCLICK) {
        PrepareMenu();
        POINT at;
        GetCursorPos(&at);
        // Without TPM_RETURNCMD the chosen item arrives at this window as WM_COMMAND.
        TrackPopupMenu(popup_, TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
      }
      return TRUE;
    }
    case WM_COMMAND:
      OnCommand(LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

void CSelectDlg::FillPrinterList() {
  tanz::WaitCursor wait;
  SetView(LV_VIEW_DETAILS);
  ListView_DeleteAllItems(list_);
  // With nothing to offer, the list stays empty in details view and no enable message is sent from
  // here.
  if (database_->CountSelectablePrinters() == 0) return;
  int index = 0;
  for (const InstalledPrinter& printer : database_->printers) {
    if (!printer.isForeign && !printer.isRemoved && printer.isShown) {
      // The image number is a sum of three flags: 1 for the default printer, 2 for one on a
      // server, 4 for one with a masked name. A default printer on a server without a masked name
      // gets 1 + 2 = 3.
      const int image = (printer.isDefault ? 1 : 0) + (printer.server.empty() ? 0 : 2) +
                        (printer.maskedName.empty() ? 0 : 4);
      // index counts skipped printers too, so the row's data is the position in
      // database_->printers. If printers 0 and 1 are skipped, printer 2 is inserted at index 2,
      // which is past the end and therefore appends; its row is then taken from the item count.
      InsertRow(list_, index, printer.name, image, index);
      const int row = ListView_GetItemCount(list_) - 1;
      SetCell(list_, row, 1, printer.driver);
      SetCell(list_, row, 2, printer.server.empty() ? std::string(strings_.Load(kStringLocal)) : printer.server);
      SetCell(list_, row, 3, strings_.Load(printer.isDefault ? kStringYes : kStringNo));
      SetCell(list_, row, 4, strings_.Load(printer.isOurs ? kStringYes : kStringNo));
      SetCell(list_, row, 5,
              printer.maskedName.empty() ? std::string(strings_.Load(kStringNotApplicable)) : printer.maskedName);
    }
    ++index;
  }
  // Automatic widths work only in details view, so the switch to the list view has to come after
  // this loop.
  for (int i = 0; i < kColumns; ++i) ListView_SetColumnWidth(list_, i, LVSCW_AUTOSIZE_USEHEADER);
  SetView(LV_VIEW_LIST);
  SetFocus(list_);
  // The mask covers both states but only the focus is set, so the first row gets the focus and is
  // not selected. That agrees with the 0 sent to the parent next.
  ListView_SetItemState(list_, 0, LVIS_FOCUSED, LVIS_FOCUSED | LVIS_SELECTED);
  SendMessageA(GetParent(Window()), WM_APP_ENABLE_UNINSTALL, 0, 0);
}

int CSelectDlg::CollectSelection() {
  std::vector<SelectionRow> rows;
  const int count = ListView_GetItemCount(list_);
  for (int i = 0; i < count; ++i) {
    char name[256] = {};
    ListView_GetItemText(list_, i, 0, name, sizeof name - 1);
    rows.push_back({name, (ListView_GetItemState(list_, i, LVIS_SELECTED) & LVIS_SELECTED) != 0});
  }
  // The namespace must be spelled out, as the plain name would find this member function instead.
  selectedCount_ = uninstall::CollectSelection(rows, database_->printers);
  return selectedCount_;
}

void CSelectDlg::SetView(DWORD view) { ListView_SetView(list_, view); }

void CSelectDlg::PrepareMenu() {
  // The menu is loaded on first use and kept; check marks and enabled states are refreshed on each
  // call. popup_ belongs to menu_ and goes with it in the destructor.
  if (menu_ == nullptr) {
    menu_ = LoadMenuA(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(Window(), GWLP_HINSTANCE)),
                      MAKEINTRESOURCEA(IDM_PRINTER_MENU));
    popup_ = GetSubMenu(menu_, 0);
    if (!DiagnosticsEnabled()) {
      // The higher position goes first: deleting 8 before 9 would move the last item down to 8,
      // and position 9 would no longer name it.
      DeleteMenu(popup_, 9, MF_BYPOSITION);
      DeleteMenu(popup_, 8, MF_BYPOSITION);
    }
  }
  const DWORD view = ListView_GetView(list_);
  CheckMenuItem(popup_, IDM_VIEW_ICON, view == LV_VIEW_ICON ? MF_CHECKED : MF_UNCHECKED);
  CheckMenuItem(popup_, IDM_VIEW_SMALLICON, view == LV_VIEW_SMALLICON ? MF_CHECKED : MF_UNCHECKED);
  CheckMenuItem(popup_, IDM_VIEW_LIST, view == LV_VIEW_LIST ? MF_CHECKED : MF_UNCHECKED);
  CheckMenuItem(popup_, IDM_VIEW_DETAILS, view == LV_VIEW_DETAILS ? MF_CHECKED : MF_UNCHECKED);
  const UINT state = ListView_GetSelectedCount(list_) > 0 ? MF_ENABLED : (MF_DISABLED | MF_GRAYED);
  EnableMenuItem(popup_, IDM_REMOVE_PRINTERS, state);
  EnableMenuItem(popup_, IDM_MORE_DETAILS, state);
  SetMenuDefaultItem(popup_, IDM_REMOVE_PRINTERS, FALSE);
}

void CSelectDlg::OnCommand(int id) {
  switch (id) {
    case IDOK:
    case IDCANCEL:
    case 1052:
      EndDialog(Window(), id);
      return;
    case IDM_VIEW_ICON:
    case IDM_VIEW_SMALLICON:
    case IDM_VIEW_LIST:
    case IDM_VIEW_DETAILS: {
      tanz::WaitCursor wait;
      const DWORD views[] = {LV_VIEW_ICON, LV_VIEW_SMALLICON, LV_VIEW_LIST, LV_VIEW_DETAILS};
      // The four view commands must have consecutive numbers in the order of this table;
      // IDM_VIEW_LIST, for example, is offset 2 and gives LV_VIEW_LIST.
      SetView(views[id - IDM_VIEW_ICON]);
      return;
    }
    case IDM_REMOVE_PRINTERS: {
      tanz::WaitCursor wait;
      // The selection has to be in the database before the parent handles the message. Posting
      // lets this handler return first.
      CollectSelection();
      PostMessageA(GetParent(Window()), WM_APP_START_REMOVAL, 0, 0);
      return;
    }
    case IDM_SELECT_ALL:
      // Item -1 applies the state to all rows.
      ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED);
      return;
    case IDM_MORE_DETAILS: {
      CollectSelection();
      // The dialog object may live on the stack because DialogBoxParamA returns only after the
      // dialog has closed.
      CQaDebugDlg dialog(database_, selectedCount_);
      DialogBoxParamA(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(Window(), GWLP_HINSTANCE)),
                      MAKEINTRESOURCEA(IDD_QADEBUG), Window(), StaticDialogProc, reinterpret_cast<LPARAM>(&dialog));
      return;
    }
    default:
      return;
  }
}

}  // namespace uninstall

/*
 * Runs the recipients page of a property sheet: two list views, two edits and the buttons that
 * move entries between the lists. Window messages reach handlers that read the selected row,
 * change the blocks in the shared context and then rebuild the lists from them. Rows are never
 * patched in place, so selections must be read before a rebuild and restored after it. UpdateCount
 * follows each change, because the cached total steers adding, removing and applying.
 */
#include "fax/recipients/recipients_page_win.h"

#include <commctrl.h>
#include <prsht.h>

#include <new>
#include <string>
#include <vector>

#include "common/win/message_box.h"
#include "fax/recipients/context_help_win.h"
#include "fax/recipients/edit_filter_win.h"
#include "fax/recipients/fixed_text.h"
#include "fax/recipients/help_table.h"
#include "fax/recipients/input_filters.h"
#include "fax/recipients/recipient_ids.h"
#include "fax/recipients/send_options_context_win.h"
#include "fax/recipients/utf16_view_win.h"

namespace fax {
namespace {

constexpr int kEditLimitChars = 32;
// Larger than the typing limit, because EM_LIMITTEXT does not bound text that the program itself
// puts into an edit.
constexpr int kEditReadChars = 65;
constexpr int kColumnWidth = 100;
constexpr int kKeyColumn = 3;

SendOptionsContext* ContextOf(HWND page) {
  // The slot is zero until OnInit fills it, so messages that arrive earlier get a null context.
  return reinterpret_cast<SendOptionsContext*>(GetWindowLongPtrW(page, DWLP_USER));
}

HWND ListOf(HWND page, PageList which) {
  return GetDlgItem(page, which == kBookList ? IDC_BOOK_LIST : IDC_RECIPIENT_LIST);
}

std::wstring ControlText(HWND page, int id, std::size_t maxChars) {
  std::vector<wchar_t> text(maxChars + 1, L'\0');
  GetDlgItemTextW(page, id, text.data(), static_cast<int>(text.size()));
  return text.data();
}

void ShowMessage(HWND page, const SendOptionsContext& context, UINT textId) {
  tanz::ShowMessageBox(page, LoadText(context.module, textId).c_str(), LoadText(context.module, IDS_ERROR_CAPTION).c_str(),
                       MB_OK);
}

int CompareColumnTexts(std::u16string_view a, std::u16string_view b) {
  // The views need not end in a NUL, which lstrcmpW requires, hence the string copies that live
  // until the call returns.
  return lstrcmpW(AsWide(a).c_str(), AsWide(b).c_str());
}

// What makes a row recognizable after a rebuild, when its index may have changed. The key is
// needed because all members of one group share the same data and image.
struct RowIdentity {
  // No real row has data -1, so an identity that was never filled matches nothing in FindRow.
  LPARAM data = -1;
  int image = -1;
  std::wstring key;
};

RowIdentity IdentityOf(HWND list, int row) {
  RowIdentity identity;
  if (row < 0) return identity;
  LVITEMW item{};
  item.mask = LVIF_PARAM | LVIF_IMAGE;
  item.iItem = row;
  if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return identity;
  identity.data = item.lParam;
  identity.image = item.iImage;
  wchar_t key[kKeyChars + 1] = {};
  LVITEMW keyItem{};
  keyItem.iSubItem = kKeyColumn;
  keyItem.pszText = key;
  keyItem.cchTextMax = kKeyChars + 1;
  // The row goes in wParam; the structure supplies only the column and the buffer.
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&keyItem));
  identity.key = key;
  return identity;
}

int FindRow(HWND list, const RowIdentity& wanted) {
  const int rows = ListView_GetItemCount(list);
  for (int row = 0; row < rows; ++row) {
    const RowIdentity identity = IdentityOf(list, row);
    if (identity.data == wanted.data && identity.image == wanted.image && identity.key == wanted.key) return row;
  }
  return -1;
}

int SelectedRow(HWND list) { return ListView_GetNextItem(list, -1, LVNI_SELECTED); }

// The selection rule: the list takes the focus, and exactly one row (the one asked for,
// else the first selected one, clamped) is selected and focused.
void SelectOneRow(HWND list, int asked) {
  // The old selection has to be read before the next call clears it. Index -1 in that call
  // addresses all rows.
  const int row = ChooseRow(asked, SelectedRow(list), ListView_GetItemCount(list));
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (row >= 0) {
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(list, row, FALSE);
  }
  SetFocus(list);
}

void FillList(HWND page, SendOptionsContext* context, PageList which) {
  const ListState& state = context->lists[which];
  std::vector<ListRow> rows = which == kBookList ? BookRows(context->data.blocks, state.openGroup)
                                                 : RecipientRows(context->data.blocks, state.openGroup);
  SortRows(&rows, state.sortColumn, state.sortDirection, CompareColumnTexts);
  HWND list = ListOf(page, which);
  // Drawing is off while rows are deleted and inserted, which avoids flicker; it must be turned on
  // again before the list is invalidated.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  ListView_DeleteAllItems(list);
  int index = 0;
  for (const ListRow& row : rows) {
    // The list items take pointers into these strings, so they must outlive the messages below.
    std::wstring texts[4] = {AsWide(row.columns[0]), AsWide(row.columns[1]), AsWide(row.columns[2]), AsWide(row.key)};
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = index;
    item.pszText = texts[0].data();
    item.iImage = row.image;
    item.lParam = static_cast<LPARAM>(row.data);
    const int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    // A row that could not be inserted is skipped without advancing the index, so the next row
    // takes its place and no gap arises.
    if (at < 0) continue;
    // An insert can set only column 0; the other texts, the hidden key among them, need a message
    // each.
    for (int column = 1; column < 4; ++column) {
      LVITEMW sub{};
      sub.iSubItem = column;
      sub.pszText = texts[column].data();
      SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
    }
    ++index;
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void UpdateCount(HWND page, SendOptionsContext* context) {
  const int total = CountRecipients(context->data.blocks);
  // Cached for OnAdd, OnRemove and PSN_APPLY, which test this number without counting again.
  context->recipientTotal = total;
  const std::wstring text = std::to_wstring(total) + L" / " + std::to_wstring(kMaxRecipients);
  SetDlgItemTextW(page, IDC_COUNT_TEXT, text.c_str());
  const bool nameEmpty = GetWindowTextLengthW(GetDlgItem(page, IDC_NAME_EDIT)) == 0;
  const bool faxEmpty = GetWindowTextLengthW(GetDlgItem(page, IDC_FAX_EDIT)) == 0;
  const bool bookSelected = SelectedRow(ListOf(page, kBookList)) >= 0;
  EnableWindow(GetDlgItem(page, IDC_ADD), AddEnabled(total, nameEmpty, faxEmpty, bookSelected));
  EnableWindow(GetDlgItem(page, IDC_REMOVE), RemoveEnabled(total, context->data.blocks));
}

// Both lists rebuilt after a move, each re-selected at the row selected before.
void AfterMove(HWND page, SendOptionsContext* context, int bookRow, int recipientRow) {
  FillList(page, context, kBookList);
  FillList(page, context, kRecipientList);
  // SelectOneRow also takes the focus, so the order decides where it ends up: on the address-book
  // list. The count comes last because the Add button depends on the selection made there.
  SelectOneRow(ListOf(page, kRecipientList), recipientRow);
  SelectOneRow(ListOf(page, kBookList), bookRow);
  UpdateCount(page, context);
}

// A group that leaves a list is no longer that list's open group; later groups move up.
void GroupLeft(ListState* state, int group) {
  // With group 4 open, the departure of group 2 makes it group 3, and the departure of group 4
  // itself closes it.
  if (state->openGroup == group) state->openGroup = kNoGroup;
  else if (state->openGroup > group) --state->openGroup;
}

void OnAdd(HWND page, SendOptionsContext* context) {
  // A double-click gets here without the Add button, so its disabled state alone would not hold
  // the limit.
  if (context->recipientTotal > kMaxRecipients - 1) return;
  HWND book = ListOf(page, kBookList);
  HWND recipients = ListOf(page, kRecipientList);
  // Both selections are noted now, since the rebuild in AfterMove removes the rows that carry
  // them.
  const int bookRow = SelectedRow(book);
  const int recipientRow = SelectedRow(recipients);
  const std::wstring name = ControlText(page, IDC_NAME_EDIT, kEditReadChars);
  const std::u16string fax = WithoutSpaces(AsU16(ControlText(page, IDC_FAX_EDIT, kEditReadChars)));
  RecipientBlocks& blocks = context->data.blocks;
  // Empty edits mean the selected book row, two filled edits a typed recipient, and one alone is
  // an error. A fax text of only spaces counts as empty here.
  if (name.empty() && fax.empty()) {
    if (bookRow < 0) return;
    const RowIdentity row = IdentityOf(book, bookRow);
    const int index = IndexOfData(static_cast<long>(row.data));
    if (KindOfData(static_cast<long>(row.data)) == RowKind::kPerson) {
      if (!MovePersonToRecipients(&blocks, index)) return;
    } else {
      // A member row ends up here too: it carries its group's number, so adding it moves the whole
      // group. The limit is tested first because one group can bring in many recipients.
      if (!CheckGroupLimit(blocks, index)) {
        ShowMessage(page, *context, IDS_LIMIT_REACHED);
        return;
      }
      if (!MoveGroupToRecipients(&blocks, index)) return;
      // Uses the index the group had before the move, which is what the open-group number still
      // refers to.
      GroupLeft(&context->lists[kBookList], index);
    }
  } else if (!name.empty() && !fax.empty()) {
    AddManualRecipient(&blocks, AsU16(name), fax);
    // Changing an edit raises EN_CHANGE, so UpdateCount can run here while the lists still show
    // the old rows; AfterMove runs it again on the final state.
    SetDlgItemTextW(page, IDC_NAME_EDIT, L"");
    SetDlgItemTextW(page, IDC_FAX_EDIT, L"");
  } else {
    const bool faxMissing = fax.empty();
    ShowMessage(page, *context, faxMissing ? IDS_FAX_MISSING : IDS_NAME_MISSING);
    // The focus goes to the empty edit; nothing was moved, so the lists need no rebuild.
    SetFocus(GetDlgItem(page, faxMissing ? IDC_FAX_EDIT : IDC_NAME_EDIT));
    return;
  }
  AfterMove(page, context, bookRow, recipientRow);
}

void OnRemove(HWND page, SendOptionsContext* context) {
  RecipientBlocks& blocks = context->data.blocks;
  // Also guards the double-click path, as in OnAdd. A chosen group without members gives a total
  // of 0 and can still be removed.
  if (!RemoveEnabled(context->recipientTotal, blocks)) return;
  HWND book = ListOf(page, kBookList);
  HWND recipients = ListOf(page, kRecipientList);
  const int recipientRow = SelectedRow(recipients);
  if (recipientRow < 0) return;
  const int bookRow = SelectedRow(book);
  const RowIdentity row = IdentityOf(recipients, recipientRow);
  const int index = IndexOfData(static_cast<long>(row.data));
  switch (KindOfData(static_cast<long>(row.data))) {
    case RowKind::kManual: {
      if (index >= blocks.manual.count()) return;
      // Copied first, because the texts are needed after the record has left the block.
      const AddressEntry entry = blocks.manual[index];
      if (!RemoveManualRecipient(&blocks, index)) return;
      // A typed entry exists nowhere else, so its texts return to the edits, where they can be
      // corrected and added again.
      SetDlgItemTextW(page, IDC_NAME_EDIT, AsWide(FieldText(entry.name)).c_str());
      SetDlgItemTextW(page, IDC_FAX_EDIT, AsWide(FieldText(entry.fax)).c_str());
      break;
    }
    case RowKind::kPerson:
      if (!MovePersonToBook(&blocks, index)) return;
      SetDlgItemTextW(page, IDC_NAME_EDIT, L"");
      SetDlgItemTextW(page, IDC_FAX_EDIT, L"");
      break;
    case RowKind::kGroup:
      // Group and member rows have the same kind, so the image decides. Removing a member only
      // edits the group's list; the group keeps its index, and GroupLeft is not called.
      if (row.image == kImageMember) {
        if (!RemoveMember(&blocks, index, AsU16(row.key))) return;
      } else {
        if (!MoveGroupToBook(&blocks, index)) return;
        GroupLeft(&context->lists[kRecipientList], index);
      }
      SetDlgItemTextW(page, IDC_NAME_EDIT, L"");
      SetDlgItemTextW(page, IDC_FAX_EDIT, L"");
      break;
  }
  AfterMove(page, context, bookRow, recipientRow);
}

// Right click on a group or member row: the group opens, or closes when it is open.
void ToggleGroup(HWND page, SendOptionsContext* context, PageList which, int row) {
  HWND list = ListOf(page, which);
  const RowIdentity identity = IdentityOf(list, row);
  // A click beside the rows has row -1 and gives data -1; SelectOneRow then falls back to the
  // selected row.
  if (identity.data < 0 || KindOfData(static_cast<long>(identity.data)) != RowKind::kGroup) {
    SelectOneRow(list, row);
    return;
  }
  const int group = IndexOfData(static_cast<long>(identity.data));
  ListState& state = context->lists[which];
  // There is one open group per list, so opening a second closes the first.
  state.openGroup = state.openGroup == group ? kNoGroup : group;
  FillList(page, context, which);
  // Describes the group row as it looks after the toggle, with the new image and no key. If a
  // member row was clicked, the selection therefore moves to its group, as the member row may be
  // gone.
  RowIdentity groupRow;
  groupRow.data = identity.data;
  groupRow.image = state.openGroup == group ? kImageOpenGroup : kImageClosedGroup;
  SelectOneRow(list, FindRow(list, groupRow));
}

void SortByColumn(HWND page, SendOptionsContext* context, PageList which, int column) {
  HWND list = ListOf(page, which);
  ListState& state = context->lists[which];
  // Sorting changes row indexes, so the selected row is remembered by identity and looked up again
  // after the rebuild.
  const RowIdentity selected = IdentityOf(list, SelectedRow(list));
  state.sortDirection = state.directions.Flip(column);
  state.sortColumn = column;
  FillList(page, context, which);
  SelectOneRow(list, FindRow(list, selected));
}

void SetUpList(HWND list, const SendOptionsContext& context) {
  // Report view draws from the small image list and icon view from the normal one, so both get the
  // same images.
  ListView_SetImageList(list, context.images, LVSIL_NORMAL);
  ListView_SetImageList(list, context.images, LVSIL_SMALL);
  const UINT titles[3] = {IDS_COLUMN_NAME, IDS_COLUMN_COMPANY, IDS_COLUMN_FAX};
  // The fourth column has no title and no width; it exists so that IdentityOf can read a member's
  // key back from the list.
  for (int column = 0; column < 4; ++column) {
    std::wstring title = column < 3 ? LoadText(context.module, titles[column]) : std::wstring();
    LVCOLUMNW header{};
    header.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    header.fmt = LVCFMT_LEFT;
    header.cx = column < 3 ? kColumnWidth : 0;  // the member key column stays hidden
    header.pszText = title.data();
    header.iSubItem = column;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&header));
  }
}

void OnInit(HWND page, const PROPSHEETPAGEW* sheetPage) {
  auto* context = reinterpret_cast<SendOptionsContext*>(sheetPage->lParam);
  // Stored before the controls are touched, because setting them up can send notifications to this
  // page, and those need the context.
  SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  context->pages[kRecipientsPage] = page;
  context->pending[kRecipientsPage] = 1;
  SetDlgItemTextW(page, IDC_BOOK_LABEL, LoadText(context->module, IDS_BOOK_LABEL).c_str());
  SetDlgItemTextW(page, IDC_NAME_LABEL, LoadText(context->module, IDS_NAME_LABEL).c_str());
  SetDlgItemTextW(page, IDC_FAX_LABEL, LoadText(context->module, IDS_FAX_LABEL).c_str());
  SetDlgItemTextW(page, IDC_RECIPIENT_LABEL, LoadText(context->module, IDS_RECIPIENT_LABEL).c_str());
  // Columns must exist before FillList runs, or the texts for columns 1 to 3 would have nowhere to
  // go.
  SetUpList(ListOf(page, kBookList), *context);
  SetUpList(ListOf(page, kRecipientList), *context);
  FillList(page, context, kBookList);
  FillList(page, context, kRecipientList);
  SelectOneRow(ListOf(page, kBookList), 0);
  SendDlgItemMessageW(page, IDC_NAME_EDIT, EM_LIMITTEXT, kEditLimitChars, 0);
  SendDlgItemMessageW(page, IDC_FAX_EDIT, EM_LIMITTEXT, kEditLimitChars, 0);
  UpdateCount(page, context);
}

PageList ListOfId(UINT_PTR id) { return id == IDC_BOOK_LIST ? kBookList : kRecipientList; }

INT_PTR OnNotify(HWND page, SendOptionsContext* context, const NMHDR* header) {
  if (header->idFrom == IDC_BOOK_LIST || header->idFrom == IDC_RECIPIENT_LIST) {
    const PageList which = ListOfId(header->idFrom);
    const int row = reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem;
    switch (header->code) {
      case NM_DBLCLK:
        // The handlers work on the selected row and the edits, not on the row clicked: with both
        // edits filled, a double-click in the book adds the typed recipient.
        if (which == kBookList) OnAdd(page, context);
        else OnRemove(page, context);
        break;
      case NM_CLICK:
      case NM_RDBLCLK:
        // For a click beside the rows this is -1, which selects the first selected row, or row 0
        // when none is.
        SelectOneRow(header->hwndFrom, row);
        UpdateCount(page, context);
        break;
      case NM_RCLICK:
        ToggleGroup(page, context, which, row);
        UpdateCount(page, context);
        break;
      case LVN_COLUMNCLICK:
        SortByColumn(page, context, which, reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
        break;
      case LVN_ITEMCHANGED:
        // Covers selection changes made by keyboard, which can enable or disable the Add button.
        UpdateCount(page, context);
        break;
      default:
        break;
    }
    return FALSE;
  }
  switch (header->code) {
    case PSN_APPLY:
      // The total counts people, so a chosen group whose members were all removed is not enough to
      // pass.
      if (context->recipientTotal == 0) {
        ShowMessage(page, *context, IDS_NO_RECIPIENT);
        // A dialog procedure returns only whether it handled the message; the sheet reads the
        // answer from DWLP_MSGRESULT. This value keeps the sheet open.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
        return TRUE;
      }
      SaveSendOptions(context, kRecipientsPage);
      SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
      return TRUE;
    case PSN_HELP:
      ShowPageHelp(page, *context, kRecipientsHelpTopic);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR HandleMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled before the context lookup, since this message is the one that brings the context.
  if (message == WM_INITDIALOG) {
    OnInit(page, reinterpret_cast<const PROPSHEETPAGEW*>(lParam));
    return TRUE;
  }
  SendOptionsContext* context = ContextOf(page);
  if (context == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_ADD:
          if (HIWORD(wParam) == BN_CLICKED) OnAdd(page, context);
          return TRUE;
        case IDC_REMOVE:
          if (HIWORD(wParam) == BN_CLICKED) OnRemove(page, context);
          return TRUE;
        case IDC_NAME_EDIT:
        case IDC_FAX_EDIT:
          if (HIWORD(wParam) == EN_CHANGE) {
            HWND edit = reinterpret_cast<HWND>(lParam);
            // A false result means the text was rewritten, which raises another EN_CHANGE; the
            // count is updated in the pass that finds the text clean. The fax edit must pass both
            // filters, the name edit only the first.
            if (FilterEdit(edit, InputFilter::kSeparators) &&
                (LOWORD(wParam) != IDC_FAX_EDIT || FilterEdit(edit, InputFilter::kFaxNumber))) {
              UpdateCount(page, context);
            }
          }
          return TRUE;
        default:
          return FALSE;
      }
    case WM_NOTIFY:
      return OnNotify(page, context, reinterpret_cast<const NMHDR*>(lParam));
    case WM_HELP:
    case WM_CONTEXTMENU:
      return HandleControlHelpMessage(page, message, wParam, lParam, *context) ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR CALLBACK RecipientsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  // Exceptions never cross the window system (a block that cannot grow leaves the lists
  // as they were).
  try {
    return HandleMessage(page, message, wParam, lParam);
  } catch (...) {
    return FALSE;
  }
}

}  // namespace fax

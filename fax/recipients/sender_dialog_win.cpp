/*
 * Edits the sender block through one table that ties each label and edit to its caption, input
 * filter and record field. The context arrives with WM_INITDIALOG, is kept in the dialog's user
 * slot and is fetched again at OK. Until then changes live only in the edit controls, so
 * cancelling needs no undo.
 */
#include "fax/recipients/sender_dialog_win.h"

#include <iterator>
#include <vector>

#include "common/win/centre_window.h"
#include "fax/recipients/edit_filter_win.h"
#include "fax/recipients/fixed_text.h"
#include "fax/recipients/recipient_ids.h"
#include "fax/recipients/utf16_view_win.h"

namespace fax {
namespace {

// EM_LIMITTEXT bounds what the user types or pastes, not text set by the program, so a longer
// stored text can still be shown. Reading therefore has its own, larger bound below.
constexpr int kEditLimitChars = 32;
constexpr int kEditReadChars = 65;

using TextField = char16_t (AddressEntry::*)[kTextChars];

// The pointer to member lets one loop fill and another read back the fields, so a new field needs
// only a table row and its controls.
struct SenderField {
  int label;
  int edit;
  UINT text;
  InputFilter filter;
  TextField field;
};

constexpr SenderField kFields[] = {
    {IDC_SENDER_NAME_LABEL, IDC_SENDER_NAME, IDS_NAME_LABEL, InputFilter::kSeparators, &AddressEntry::name},
    {IDC_SENDER_COMPANY_LABEL, IDC_SENDER_COMPANY, IDS_COMPANY_LABEL, InputFilter::kSeparators, &AddressEntry::company},
    {IDC_SENDER_DEPARTMENT_LABEL, IDC_SENDER_DEPARTMENT, IDS_DEPARTMENT_LABEL, InputFilter::kSeparators,
     &AddressEntry::department},
    {IDC_SENDER_PHONE_LABEL, IDC_SENDER_PHONE, IDS_PHONE_LABEL, InputFilter::kFaxNumber, &AddressEntry::telephone},
    {IDC_SENDER_FAX_LABEL, IDC_SENDER_FAX, IDS_FAX_LABEL, InputFilter::kFaxNumber, &AddressEntry::fax},
    {IDC_SENDER_EMAIL_LABEL, IDC_SENDER_EMAIL, IDS_EMAIL_LABEL, InputFilter::kEmail, &AddressEntry::email},
    {IDC_SENDER_ADDRESS_LABEL, IDC_SENDER_ADDRESS, IDS_ADDRESS_LABEL, InputFilter::kSeparators, &AddressEntry::address},
};

// Gives null until Start has stored the context; the EN_CHANGE branch, which can run earlier, does
// not use it.
SendOptionsContext* ContextOf(HWND dialog) {
  return reinterpret_cast<SendOptionsContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

void Start(HWND dialog, SendOptionsContext* context) {
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  SetWindowTextW(dialog, LoadText(context->module, IDS_SENDER_TITLE).c_str());
  SetDlgItemTextW(dialog, IDC_SENDER_OK, LoadText(context->module, IDS_OK_BUTTON).c_str());
  SetDlgItemTextW(dialog, IDCANCEL, LoadText(context->module, IDS_CANCEL_BUTTON).c_str());
  const AddressEntry& sender = context->data.cover.sender;
  for (const SenderField& f : kFields) {
    SetDlgItemTextW(dialog, f.label, LoadText(context->module, f.text).c_str());
    SendDlgItemMessageW(dialog, f.edit, EM_LIMITTEXT, kEditLimitChars, 0);
    // Setting the text of a single-line edit sends EN_CHANGE, so stored text passes through the
    // field's filter as typed text does.
    SetDlgItemTextW(dialog, f.edit, AsWide(FieldText(sender.*f.field)).c_str());
  }
  tanz::CentreWindowOnOwner(nullptr, dialog);
}

void CopyEdits(HWND dialog, SendOptionsContext* context) {
  AddressEntry& sender = context->data.cover.sender;
  for (const SenderField& f : kFields) {
    std::vector<wchar_t> text(kEditReadChars + 1, L'\0');
    // The size counts the terminator: a buffer of 66 takes at most 65 characters. An empty edit
    // yields an empty text, which is copied like any other.
    GetDlgItemTextW(dialog, f.edit, text.data(), static_cast<int>(text.size()));
    CopyToField(sender.*f.field, AsU16(text.data()));
  }
}

const SenderField* FieldOfEdit(int id) {
  for (const SenderField& f : kFields) {
    if (f.edit == id) return &f;
  }
  return nullptr;
}

INT_PTR CALLBACK SenderDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    switch (message) {
      case WM_INITDIALOG:
        Start(dialog, reinterpret_cast<SendOptionsContext*>(lParam));
        return TRUE;
      case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // Handled before the buttons, since every change notification ends here. For a control
        // outside the table FieldOfEdit gives null and nothing is filtered.
        if (HIWORD(wParam) == EN_CHANGE) {
          if (const SenderField* f = FieldOfEdit(id)) FilterEdit(reinterpret_cast<HWND>(lParam), f->filter);
          return TRUE;
        }
        if (id == IDC_SENDER_OK) {
          // The edits must be copied before EndDialog, while the record can still be filled from
          // the controls ahead of the result IDOK.
          CopyEdits(dialog, ContextOf(dialog));
          EndDialog(dialog, IDOK);
          return TRUE;
        }
        // The dialog manager also sends IDCANCEL for Escape and for the close box.
        if (id == IDCANCEL) {
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        }
        return FALSE;
      }
      default:
        return FALSE;
    }
  } catch (...) {
    // Nothing may leave a dialog procedure; the dialog closes as if cancelled.
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
}

}  // namespace

INT_PTR SenderDialog(HWND owner, SendOptionsContext* context) {
  // The same result DialogBoxParamW gives on failure, so the caller has one value to test.
  if (context == nullptr) return -1;
  return DialogBoxParamW(context->module, MAKEINTRESOURCEW(IDD_SENDER_DIALOG), owner, SenderDialogProc,
                         reinterpret_cast<LPARAM>(context));
}

}  // namespace fax

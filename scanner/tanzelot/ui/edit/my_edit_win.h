#pragma once
// The data source's numeric edit and its read-only display edit, as subclassed dialog
// controls (SubclassDlgItem).
//
// CMyEdit filters typed characters by a number kind (number_text.h), takes Tab, Enter
// and Escape itself and tells its notification target (null: the parent) by
// kEditNotifyMessage: wParam low word the control id, high word the kind of
// notification, lParam the CMyEdit object.
#include <windows.h>

#include <string>

#include "common/framework/edit.h"
#include "scanner/tanzelot/ui/edit/number_text.h"

namespace tanzelot {

constexpr UINT kEditNotifyMessage = WM_USER + 600;
// Notification kinds: sent (the handler runs before the key's handling returns) for a
// complete value and Enter, posted (after the character is in) for a changed text.
constexpr WORD kEditValueComplete = 0;
constexpr WORD kEditTextChanged = 1;
constexpr WORD kEditEnterPressed = 2;

// The program's decimal separator, shared by every CMyEdit (and so by every combo box,
// which embeds one); read again by each CMyEdit constructor.
char ProgramDecimalSeparator();
void ReadProgramDecimalSeparator();

class CMyEdit : public tanz::CEdit {
 public:
  CMyEdit();

  // Kinds 0-4 (number_text.h); the kind sets the filter flags.
  void SetNumberKind(int kind);
  int numberKind() const { return kind_; }

  // Window that gets the notifications and Tab's WM_NEXTDLGCTL (not owned); null: the
  // parent.
  void SetNotifyTarget(HWND target) { notifyTarget_ = target; }

  // 0 valid, 1 invalid; *text becomes its trimmed form.
  static int ValidateNumberText(int kind, std::string* text);

  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  UINT OnGetDlgCode() override;
  void OnKeyDown(UINT virtualKey, UINT repeatCount, UINT flags) override;
  void OnChar(UINT character, UINT repeatCount, UINT flags) override;

 private:
  HWND NotifyTarget() const;
  // Kinds 0 and 2; dropped while another of them is being sent.
  void SendCompletion(WORD kind);
  void PostTextChanged();

  int kind_ = kNumberKindAnyText;
  NumberKindFlags flags_;
  bool notifying_ = false;
  bool noDefaultButton_ = true;
  HWND notifyTarget_ = nullptr;
};

// The edit's text as a number of its kind: false and 0 when invalid or out of range.
bool GetEditDouble(const CMyEdit& edit, double* value);
bool GetEditInt(const CMyEdit& edit, int* value);
// Shows the value ("%u"), touching the control only when its text differs.
void SetEditUInt(CMyEdit& edit, unsigned value);

// Sets the text only when it differs (case-sensitive): no repaint, no EN_CHANGE for an
// unchanged text. true when it was set.
bool SetCtrlTextIfChanged(tanz::CWnd& control, const std::string& text);

// A display edit that the mouse never reaches: no focus, caret, selection or menu.
class CMyNonActiveEdit : public tanz::CEdit {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace tanzelot

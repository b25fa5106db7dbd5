#pragma once
// The utility's address edit: takes only the characters of an IPv4 or an IPv6 address
// as they are typed (both bytes of a double-byte character are dropped), and hands
// Tab, Shift+Tab, Enter and Escape to its dialog, so that they move the focus, press the
// default button and cancel as in any dialog.
#include <windows.h>

#include "common/framework/edit.h"
#include "scanner/tanzzurovo/edit/address_key_filter.h"

namespace tanzzurovo {

class CMyEdit : public tanz::CEdit {
 public:
  // IPv4 on (IPv6 off), or IPv6 on (IPv4 off).
  void UseIpv4Filter() { filters_ = {true, false}; }
  void UseIpv6Filter() { filters_ = {false, true}; }
  AddressKeyFilters filters() const { return filters_; }

  // The window that gets WM_NEXTDLGCTL on Tab (not owned); null: the parent.
  void SetKeyTarget(HWND target) { keyTarget_ = target; }

  // Typed characters are filtered here, as the dialog's loop takes them from the queue:
  // the dialog manager converts each byte of a double-byte character on its own (under
  // Wine a lone lead byte turns into another character and the trail byte then arrives
  // as a character of its own), so by WM_CHAR the pair could no longer be told apart.
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  UINT OnGetDlgCode() override;
  void OnKeyDown(UINT virtualKey, UINT repeatCount, UINT flags) override;
  void OnChar(UINT character, UINT repeatCount, UINT flags) override;

 private:
  // The owner window, or the parent when there is none: the dialog.
  HWND KeyReceiver() const;

  AddressKeyState keyState_;
  AddressKeyFilters filters_;
  HWND keyTarget_ = nullptr;
};

}  // namespace tanzzurovo

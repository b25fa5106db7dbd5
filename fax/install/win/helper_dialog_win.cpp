/*
 * Shared plumbing for the request dialogs. RunRequestDialog blocks in a modal loop and hands the
 * request to the dialog procedure, which can dress its window through PrepareHelperDialog; that in
 * turn fetches each control's text with LoadDialogText.
 */
#include "fax/install/win/helper_dialog_win.h"

#include <iterator>

#include "common/win/centre_window.h"

namespace faxinstall {

std::wstring LoadDialogText(HMODULE module, UINT id) {
  wchar_t text[512];  // the longest table text with room to spare; longer ones are cut
  const int length = LoadStringW(module, id, text, static_cast<int>(std::size(text)));
  // LoadStringW returns the length without the NUL, and 0 on failure.
  return length > 0 ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

void PrepareHelperDialog(HWND dialog, HMODULE module, const std::string& caption,
                         std::initializer_list<ControlText> texts) {
  tanz::CentreWindowOnOwner(GetWindow(dialog, GW_OWNER), dialog);
  SetWindowTextA(dialog, caption.c_str());
  for (const ControlText& t : texts) {
    SetDlgItemTextW(dialog, t.control, LoadDialogText(module, t.stringId).c_str());
  }
}

DialogAnswer RunRequestDialog(InstallRequest& request, int templateId, DLGPROC proc) {
  const INT_PTR result = DialogBoxParamW(request.module, MAKEINTRESOURCEW(templateId), request.owner, proc,
                                         reinterpret_cast<LPARAM>(&request));
  // DialogBoxParamW gives 0 or -1 on failure, so only an explicit 1 passes.
  return result == 1 ? DialogAnswer::kOk : DialogAnswer::kCancel;
}

}  // namespace faxinstall

#pragma once
// What the helper's three dialogs share: the caption (the printer name), the place over
// the owner and the control texts from the string table in the thread's language.
#include <windows.h>

#include <initializer_list>
#include <string>

#include "fax/install/win/install_request_win.h"

namespace faxinstall {

// Control ids of dialogs 101-103 and the string ids of their texts.
namespace dialog_ids {
inline constexpr int kConnectionDialog = 101, kPortDialog = 102, kUsbWaitDialog = 103;
inline constexpr int kUsbRadio = 1000, kTcpIpRadio = 1001;
inline constexpr int kExistingPortRadio = 1002, kNewPortRadio = 1003, kPortList = 1004;
inline constexpr int kDefaultPrinterCheck = 1005, kPortPrompt = 1006, kPortGroup = 1007;
inline constexpr int kUsbPrompt = 1008;
}  // namespace dialog_ids

struct ControlText {
  int control;
  UINT stringId;
};

// String `id` of the module in the thread's language, in UTF-16 (the ANSI forms turn
// letters outside the ANSI code page into "?"); empty when it is missing.
std::wstring LoadDialogText(HMODULE module, UINT id);

// Caption, texts and the place over the owner (or the screen without one).
void PrepareHelperDialog(HWND dialog, HMODULE module, const std::string& caption,
                         std::initializer_list<ControlText> texts);

// Dialogs 101 and 102 as modal dialogs over the request's owner, with the request as their
// creation parameter; OK when the dialog ended with 1. A dialog that cannot be made
// counts as Cancel.
DialogAnswer RunRequestDialog(InstallRequest& request, int templateId, DLGPROC proc);

}  // namespace faxinstall

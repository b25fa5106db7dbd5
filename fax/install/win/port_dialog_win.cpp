#include "fax/install/win/port_dialog_win.h"

#include <optional>
#include <string>

#include "fax/install/core/new_port.h"
#include "fax/install/core/port_names.h"
#include "fax/install/win/helper_dialog_win.h"
#include "fax/install/win/install_seams.h"
#include "fax/install/win/tcpip_ports_win.h"

namespace faxinstall {

namespace {

namespace ids = dialog_ids;

constexpr char kTcpIpMonitor[] = "Standard TCP/IP Port";
constexpr int kPortTextChars = 1024;  // the list's text, NUL included

// "FILE:" first, then each port; every name is selected as it is added, so the last
// port added stays selected (the list sorts, so that need not be the last row).
void FillPortList(HWND dialog) {
  const HWND list = GetDlgItem(dialog, ids::kPortList);
  const auto add = [list](const std::string& name) {
    const LRESULT index = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (index >= 0) SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  };
  add("FILE:");
  for (const std::string& name : ListedPorts(ReadTcpIpPortNames())) add(name);
}

// The port the system's wizard made, found by comparing the port names before and
// after it; nothing when it failed, was cancelled or made no new port.
std::optional<std::string> RunPortWizard(HWND dialog) {
  const std::vector<std::string> before = ReadTcpIpPortNames();
  char monitor[sizeof kTcpIpMonitor];
  lstrcpynA(monitor, kTcpIpMonitor, sizeof monitor);
  const bool succeeded = CurrentAddPortCall()(nullptr, dialog, monitor) != FALSE;
  return PortMadeByWizard(succeeded, before, ReadTcpIpPortNames());
}

std::string ListText(HWND dialog) {
  char text[kPortTextChars] = {};
  const UINT length = GetDlgItemTextA(dialog, ids::kPortList, text, kPortTextChars);
  return std::string(text, length);
}

void OnOk(HWND dialog, InstallRequest& request) {
  std::string port;
  if (IsDlgButtonChecked(dialog, ids::kNewPortRadio) == BST_CHECKED) {
    std::optional<std::string> made = RunPortWizard(dialog);
    if (!made) return;  // the dialog stays open and nothing is stored
    port = std::move(*made);
  } else {
    port = ListText(dialog);
  }
  request.portName = std::move(port);
  request.setAsDefault = IsDlgButtonChecked(dialog, ids::kDefaultPrinterCheck) == BST_CHECKED ? 1 : 0;
  EndDialog(dialog, 1);
}

INT_PTR CALLBACK PortDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    if (message == WM_INITDIALOG) {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      const auto& request = *reinterpret_cast<const InstallRequest*>(lParam);
      PrepareHelperDialog(dialog, request.module, request.printerName,
                          {{ids::kPortPrompt, 3},
                           {ids::kPortGroup, 4},
                           {ids::kExistingPortRadio, 6},
                           {ids::kNewPortRadio, 7},
                           {ids::kDefaultPrinterCheck, 5},
                           {IDOK, 8},
                           {IDCANCEL, 9}});
      CheckRadioButton(dialog, ids::kExistingPortRadio, ids::kNewPortRadio, ids::kExistingPortRadio);
      FillPortList(dialog);
      return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    auto* request = reinterpret_cast<InstallRequest*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (LOWORD(wParam)) {
      case IDOK:
        OnOk(dialog, *request);
        return TRUE;
      case IDCANCEL:
        EndDialog(dialog, 0);
        return TRUE;
      default:
        return FALSE;
    }
  } catch (...) {
    // Nothing may leave a dialog procedure; the user's answer is then unknown.
    EndDialog(dialog, 0);
    return TRUE;
  }
}

}  // namespace

DialogAnswer AskPort(InstallRequest& request) {
  return RunRequestDialog(request, ids::kPortDialog, PortDialogProc);
}

}  // namespace faxinstall

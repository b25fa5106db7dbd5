/*
 * Runs a modal dialog while a PrinterWait worker polls for the printer. WaitForUsbPrinter keeps
 * the wait object and a small context on its stack and passes the context through DialogBoxParamW
 * to the dialog procedure, which starts the worker in WM_INITDIALOG. The dialog's result code is
 * then turned into a UsbWaitEnd, after the worker has been stopped.
 */
#include "fax/install/win/usb_wait_dialog_win.h"

#include "fax/install/win/helper_dialog_win.h"
#include "fax/install/win/install_seams.h"
#include "fax/install/win/printer_wait_win.h"

namespace faxinstall {

namespace {

namespace ids = dialog_ids;

// DialogBoxParamW itself returns 0 or -1 when it fails, so neither result may use those values.
constexpr INT_PTR kWaitEnded = 1;
constexpr INT_PTR kWorkerDidNotStart = 2;

// Borrowed pointers into WaitForUsbPrinter's frame, valid because the modal call does not return
// before the dialog has ended.
struct UsbWaitContext {
  const InstallRequest* request;
  PrinterWait* wait;
};

INT_PTR CALLBACK UsbWaitDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    if (message == WM_INITDIALOG) {
      // Only WM_INITDIALOG carries the context in lParam; other messages use it differently.
      const auto& context = *reinterpret_cast<const UsbWaitContext*>(lParam);
      PrepareHelperDialog(dialog, context.request->module, context.request->printerName,
                          {{ids::kUsbPrompt, 10}, {IDCANCEL, 9}});
      if (!context.wait->Start(dialog, context.request->printerName, CurrentTimings().printerPollMs)) {
        EndDialog(dialog, kWorkerDidNotStart);
      }
      return TRUE;
    }
    // The ready message arrives inside the worker's SendMessage: waiting for the worker
    // here would deadlock, so both endings only end the dialog and the caller joins.
    if (message == kPrinterReadyMessage || (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)) {
      EndDialog(dialog, kWaitEnded);
      return TRUE;
    }
    return FALSE;
  } catch (...) {
    // No C++ exception may cross the Windows callback. A failure during setup counts as not
    // started, a later one as an ended wait.
    EndDialog(dialog, message == WM_INITDIALOG ? kWorkerDidNotStart : kWaitEnded);
    return TRUE;
  }
}

}  // namespace

UsbWaitEnd WaitForUsbPrinter(const InstallRequest& request) {
  PrinterWait wait;
  UsbWaitContext context{&request, &wait};
  const INT_PTR result = DialogBoxParamW(request.module, MAKEINTRESOURCEW(ids::kUsbWaitDialog),
                                         request.owner, UsbWaitDialogProc,
                                         reinterpret_cast<LPARAM>(&context));
  // Stop comes after the modal loop, when the dialog no longer has to answer the worker's
  // SendMessage.
  wait.Stop();
  return result == kWaitEnded ? UsbWaitEnd::kEnded : UsbWaitEnd::kCannotShow;
}

}  // namespace faxinstall

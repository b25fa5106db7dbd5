#pragma once
// Dialog 103: waits until the fax printer can be opened, or the user cancels.
#include "fax/install/win/install_request_win.h"

namespace faxinstall {

enum class UsbWaitEnd {
  kEnded,       // the printer appeared or the user cancelled: both look the same
  kCannotShow,  // the dialog or its worker could not be started
};

// Returns once the dialog has ended and its worker thread with it (bounded).
UsbWaitEnd WaitForUsbPrinter(const InstallRequest& request);

}  // namespace faxinstall

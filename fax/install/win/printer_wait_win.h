#pragma once
// The worker of the USB wait dialog: tries to open the fax printer with full access,
// one poll period apart, and tells the dialog once it opens.
//
// The thread must not outlive the code it runs: the installer frees the helper as
// soon as the install export returns. So the thread holds its own reference on the
// helper's module (taken before it starts, given back by FreeLibraryAndExitThread),
// sleeps on a stop event rather than blind pauses, and its owner sets that event and
// waits for it before the export returns.
#include <windows.h>

#include <string>

#include "common/win/unique_handle.h"

namespace faxinstall {

// Sent (synchronously) to the dialog when the printer opens; no parameters.
inline constexpr UINT kPrinterReadyMessage = WM_APP + 0x60;

class PrinterWait {
 public:
  PrinterWait() = default;
  PrinterWait(const PrinterWait&) = delete;
  PrinterWait& operator=(const PrinterWait&) = delete;
  ~PrinterWait() { Stop(); }

  // Starts PrinterWaitThread for the dialog; false (and nothing running) when the
  // thread, its event or its module reference cannot be had.
  bool Start(HWND dialog, const std::string& printerName, DWORD pollMs);

  // Sets the stop event and waits for the thread, at most the join time of the
  // timings, answering messages sent to this thread meanwhile; then closes the handle.
  // true when the thread has ended (or none ran). A thread still busy then keeps the
  // module loaded through its own reference and ends after its current try.
  bool Stop();

 private:
  tanz::UniqueKernelHandle stop_;
  tanz::UniqueKernelHandle thread_;
};

}  // namespace faxinstall

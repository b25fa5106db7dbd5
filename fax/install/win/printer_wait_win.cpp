#include "fax/install/win/printer_wait_win.h"

#include <memory>

#include "common/win/module_path.h"
#include "fax/install/win/helper_module_win.h"
#include "fax/install/win/install_seams.h"

namespace faxinstall {

namespace {

// What the thread owns: its copies, its own handle on the stop event and its module
// reference. The dialog's window may be gone when the thread sends; SendMessage then
// fails and nothing happens.
struct WaitThreadArgs {
  HWND dialog = nullptr;
  std::string printerName;
  DWORD pollMs = 0;
  tanz::UniqueKernelHandle stop;
  HMODULE moduleReference = nullptr;
};

bool PrinterOpensWithFullAccess(const std::string& name) {
  PRINTER_DEFAULTSA defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (!CurrentOpenPrinterCall()(const_cast<char*>(name.c_str()), &printer, &defaults)) return false;
  ClosePrinter(printer);
  return true;
}

DWORD WINAPI PrinterWaitThread(void* parameter) {
  HMODULE self = nullptr;
  {
    const std::unique_ptr<WaitThreadArgs> args(static_cast<WaitThreadArgs*>(parameter));
    self = args->moduleReference;
    // Each pause ends early once the dialog has ended: no try after the stop.
    while (WaitForSingleObject(args->stop.get(), args->pollMs) == WAIT_TIMEOUT) {
      if (PrinterOpensWithFullAccess(args->printerName)) {
        SendMessageW(args->dialog, kPrinterReadyMessage, 0, 0);
      }
    }
  }
  // Gives back the reference and ends without returning into the module.
  FreeLibraryAndExitThread(self, 0);
}

// One more load of the module by its own path counts one more reference on it.
HMODULE TakeOwnModuleReference() {
  const std::wstring path = tanz::ModuleFileNameWide(HelperModule());
  return path.empty() ? nullptr : LoadLibraryW(path.c_str());
}

}  // namespace

bool PrinterWait::Start(HWND dialog, const std::string& printerName, DWORD pollMs) {
  Stop();
  tanz::UniqueKernelHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!stop) return false;
  auto args = std::make_unique<WaitThreadArgs>();
  args->dialog = dialog;
  args->printerName = printerName;
  args->pollMs = pollMs;
  if (!DuplicateHandle(GetCurrentProcess(), stop.get(), GetCurrentProcess(), args->stop.put(), 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return false;
  }
  args->moduleReference = TakeOwnModuleReference();
  if (!args->moduleReference) return false;
  const HMODULE reference = args->moduleReference;
  HANDLE thread = CreateThread(nullptr, 0, PrinterWaitThread, args.get(), 0, nullptr);
  if (!thread) {
    FreeLibrary(reference);
    return false;
  }
  args.release();  // the thread's now
  stop_ = std::move(stop);
  thread_.reset(thread);
  return true;
}

bool PrinterWait::Stop() {
  if (!thread_) return true;
  SetEvent(stop_.get());
  // The thread may be sending to a window of this thread right now: keep answering.
  const DWORD deadline = GetTickCount() + CurrentTimings().waitThreadJoinMs;
  bool ended = false;
  for (;;) {
    const DWORD now = GetTickCount();
    const DWORD left = static_cast<LONG>(deadline - now) > 0 ? deadline - now : 0;
    const HANDLE thread = thread_.get();
    const DWORD woke = MsgWaitForMultipleObjects(1, &thread, FALSE, left, QS_SENDMESSAGE);
    if (woke == WAIT_OBJECT_0) {
      ended = true;
      break;
    }
    if (woke != WAIT_OBJECT_0 + 1) break;  // time-out or failure
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  thread_.reset();
  stop_.reset();
  return ended;
}

}  // namespace faxinstall

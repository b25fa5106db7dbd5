// The cover-sheet program: no window and no options. It prints one cover page on the fax
// printer from what the send-options sheet stored, and always ends with 0.
#include <windows.h>

#include "common/win/module_path.h"
#include "fax/coverprint/cover_print_inputs_win.h"
#include "fax/coverprint/spooler_print_backend_win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::wstring modulePath = tanz::ModuleFileNameWide(nullptr);
  if (modulePath.empty()) return 0;
  fax::SpoolerPrintBackend backend;
  return fax::RunCoverPrint(backend, modulePath);
}

// A program with the framework's test dialog, for the driver of another process: shows
// the dialog modally and prints how it ended and what the edit held at OK.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>

#include "tests/wine/framework/test_dialog.h"

int main() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);
  tanz::testing::TestDialog dialog;
  const INT_PTR result = dialog.DoModal();
  std::printf("result %d name \"%s\"\n", static_cast<int>(result), dialog.storedName.c_str());
  return 0;
}

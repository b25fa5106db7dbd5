// A program with the framework's test dialog, for the driver of another process: shows
// the dialog modally and prints how it ended and what the edit held at OK.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>

#include "tests/wine/framework/test_dialog.h"

namespace {

// A caption of its own: the in-process framework tests show the same template meanwhile,
// and the driver of another process can only find the dialog by its caption.
class ProbeDialog : public tanz::testing::TestDialog {
 protected:
  BOOL OnInitDialog() override {
    const BOOL result = TestDialog::OnInitDialog();
    SetWindowText("Framework probe");
    return result;
  }
};

}  // namespace

int main() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);
  ProbeDialog dialog;
  const INT_PTR result = dialog.DoModal();
  std::printf("result %d name \"%s\"\n", static_cast<int>(result), dialog.storedName.c_str());
  return 0;
}

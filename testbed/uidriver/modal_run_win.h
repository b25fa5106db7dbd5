#pragma once
// A dialog shown modally on the test's thread while a user drives it from a thread of
// its own, as the in-process dialog tests need it:
//
//   const testbed::ModalRun run = testbed::RunModalWhileDriven(dialog, [](testbed::UiDriver& user) {
//     user.Click(IDOK);
//   });
//
// The user gets the driver (and, when it takes one, the watch of the dialog's thread).
// Whatever the user leaves open is cancelled, so that the run always ends.
#include <windows.h>

#include <thread>
#include <type_traits>
#include <utility>

#include "testbed/uidriver/ui_driver_win.h"

namespace testbed {

struct ModalRun {
  INT_PTR result = -1;  // what DoModal answered
  bool opened = false;  // the dialog came up within the step time-out
};

template <class Dialog, class User>
ModalRun RunModalWhileDriven(Dialog& dialog, User&& user) {
  ModalRun run;
  UiThreadWatch watch;
  std::thread driver([&] {
    HWND window = watch.WaitForDialog(kUiStepTimeoutMs);
    run.opened = window != nullptr;
    if (!run.opened) return;
    UiDriver driven(window, &watch);
    if constexpr (std::is_invocable_v<User, UiDriver&, UiThreadWatch&>) {
      user(driven, watch);
    } else {
      user(driven);
    }
    if (IsWindow(window) && IsWindowVisible(window)) PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  });
  run.result = dialog.DoModal();
  driver.join();
  return run;
}

}  // namespace testbed

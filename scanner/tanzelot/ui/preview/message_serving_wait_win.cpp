#include "scanner/tanzelot/ui/preview/message_serving_wait_win.h"

namespace tanzelot::ui {

namespace {
// Without a wake event the wait still ends: it looks again this often.
constexpr DWORD kPollWithoutEventMs = 10;
}  // namespace

MessageServingWait::MessageServingWait() : wake_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

void MessageServingWait::Wake() {
  if (wake_) SetEvent(wake_.get());
}

void MessageServingWait::WaitUntil(const std::function<bool()>& ready) {
  while (!ready()) {
    const HANDLE handle = wake_.get();
    const DWORD result = wake_ ? MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_SENDMESSAGE)
                               : MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollWithoutEventMs, QS_SENDMESSAGE);
    if (result == WAIT_FAILED) {
      Sleep(kPollWithoutEventMs);
      continue;
    }
    // Serves the sent messages only; posted ones stay queued for the dialog's own loop.
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace tanzelot::ui

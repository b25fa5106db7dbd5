#include "scanner/tanzelot/engine/session/host_message_pump_win.h"

#include <windows.h>

#include "common/twain/twain_types.h"
#include "scanner/tanzelot/engine/session/scan_thread_control.h"
#include "scanner/tanzelot/engine/twain/callback_record.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"

namespace tanzelot {

PumpResult PumpOneHostMessage(void* owner) {
  MSG msg;
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return PumpResult::kNone;
  if (msg.message == WM_QUIT) {
    // The host's own loop must still see it.
    PostQuitMessage(static_cast<int>(msg.wParam));
    return PumpResult::kQuit;
  }
  int consumed = 0;
  if (auto* engine = static_cast<DeVuvez*>(owner)) {
    // As MSG_PROCESSEVENT hands it over: the dialogs of the source see it first.
    twain::TW_EVENT ev{};
    ev.pEvent = &msg;
    ev.TWMessage = twain::MSG_NULL;
    CallbackRecord record{};
    record.data = &ev;
    record.output = &consumed;
    record.outputSize = sizeof(consumed);
    engine->CallEvent(event::kMessage, &record);
  }
  if (consumed == 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return PumpResult::kHandled;
}

void InstallWindowsMessagePump() { SetHostMessagePump(&PumpOneHostMessage); }

}  // namespace tanzelot

#pragma once
// The main scan dialog as the engine's events see it: made by event 5, fed the host's
// messages by event 7, shown again after the transfers (events 7 and 9) and destroyed
// by event 6 or, for a host that closes without disabling, by event 2; all on the
// host's thread.
namespace tanzelot {

class DeVuvez;
struct CallbackRecord;

// Event 5: the window, shown when the host asked for the user interface.
int OnEnableWithDialog(DeVuvez& engine, CallbackRecord* record);
// Event 6.
int OnDisableDialog();
// Event 7: the output int becomes 1 when the dialog used the message up.
int OnHostMessage(CallbackRecord* record);
// Event 9.
int OnTransfersEnded();
// Shows the dialog again after a transfer unless a page's progress is on screen.
int ReshowMainDialog();
// Event 13 with the dialog shown: a transfer is about to work on the scan session, and
// the preview's re-processing worker leaves it alone until the host has ended the
// transfers (event 7 then lets it go again).
void HoldPreviewForTransfer();

// The dialog object at the library's unload (no source open: no window, no thread).
void DeleteMainDialog();
// At the process's end the window and the threads go with the process: nothing of the
// dialog is touched.
void AbandonMainDialog();

}  // namespace tanzelot

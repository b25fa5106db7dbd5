#pragma once
// The progress dialog's cancel button, as event 21 sees it. Until the dialog exists the
// test build sets a rule here that cancels at a given percentage.
namespace tanzelot {

// Whether the user has cancelled at `percent`; null: never.
using ProgressCancelCheck = bool (*)(int percent);
void SetProgressCancelCheck(ProgressCancelCheck check);
ProgressCancelCheck CurrentProgressCancelCheck();

}  // namespace tanzelot

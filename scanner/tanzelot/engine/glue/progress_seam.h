#pragma once
// A cancel rule beside the progress dialog's button, as event 21 sees it: the test build
// sets one that cancels at a given percentage, for hosts that cannot press the button.
namespace tanzelot {

// Whether the user has cancelled at `percent`; null: never.
using ProgressCancelCheck = bool (*)(int percent);
void SetProgressCancelCheck(ProgressCancelCheck check);
ProgressCancelCheck CurrentProgressCancelCheck();

}  // namespace tanzelot

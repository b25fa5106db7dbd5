#pragma once
// The progress dialog of a transfer's page: made by event 20, fed by event 21 and
// destroyed by event 22, on the host's thread.
namespace tanzelot {

class DeVuvez;
class CDlgUiProgress;

// The data source's one progress dialog object.
CDlgUiProgress& TheProgressDialog();

// Event 20: a window for the page, shown when the host wants indicators. 0.
int OnPageStartsProgress(DeVuvez& engine);
// Event 21: 11 when the user cancelled, else 0.
int OnProgressReport(int percent);
// Event 22: the window goes, and the host's loop is given a message that brings the hidden
// main dialog back; 11 when the page was cancelled, else 0.
int OnPageEndsProgress();

}  // namespace tanzelot

#pragma once
// The window timers that pace the loading and removal steps. The program runs with the
// defaults; its test build may shorten them, since every wait of the two sequences is
// counted in ticks and the spooler of a test prefix stops and starts at once.
#include <windows.h>

namespace uninstall {

struct TickIntervals {
  UINT loadingFirstMs = 400;   // the loading dialog's timer from its start
  UINT loadingResumeMs = 200;  // after the user declined to cancel
  UINT removalMs = 200;        // the removal pane's timer
};

const TickIntervals& CurrentTickIntervals();
void SetTickIntervals(const TickIntervals& intervals);

}  // namespace uninstall

#pragma once
// How fast a re-processing pass goes through its lines. Full speed unless a test build
// slows it, so that a test can act while a pass is surely under way.

namespace tanzelot {

// Called by a pass after each line: pauses when a pace is set.
void PaceReprocessLine();

}  // namespace tanzelot

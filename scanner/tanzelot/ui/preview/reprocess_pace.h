#pragma once
// How fast a re-processing pass goes through its lines. Full speed unless a test build
// slows it, so that a test can act while a pass is surely under way; and how many
// passes were left before their last line, so that the test can see that it did.

namespace tanzelot {

// Called by a pass after each line: pauses when a pace is set.
void PaceReprocessLine();
// Called by a pass that stops before its last line without an error (a newer request or
// the worker's end wanted it no more).
void NoteReprocessPassLeft();

}  // namespace tanzelot

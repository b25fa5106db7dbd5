#pragma once
// Test programs only: nothing in the data source calls these.

namespace tanzelot {

// Every re-processing pass takes `microseconds` per line from now on (0: full speed).
void SetReprocessLinePaceForTests(int microseconds);
// Passes left before their last line since the library was loaded.
int ReprocessPassesLeftForTests();

}  // namespace tanzelot

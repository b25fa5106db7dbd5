#pragma once
// Test programs only: nothing in the data source calls this.

namespace tanzelot {

// Every re-processing pass takes `microseconds` per line from now on (0: full speed).
void SetReprocessLinePaceForTests(int microseconds);

}  // namespace tanzelot

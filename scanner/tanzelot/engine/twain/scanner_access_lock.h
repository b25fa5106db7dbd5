#pragma once
#include <mutex>

namespace tanzelot {

// Makes the scanner one user's at a time: a transfer, a preview scan, the feeder and
// status queries and the keep-alive query exclude one another. Re-entrant, because a
// memory transfer holds it between triplets while queries on the same thread take it.
std::recursive_mutex& ScannerAccessLock();

}  // namespace tanzelot

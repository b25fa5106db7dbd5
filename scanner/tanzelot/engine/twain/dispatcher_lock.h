#pragma once
#include <mutex>

namespace tanzelot {

// The one process-wide lock under which every triplet runs. Re-entrant: the message
// pumps inside a transfer may dispatch host window messages that send further triplets
// on the same thread.
std::recursive_mutex& DispatcherLock();

}  // namespace tanzelot

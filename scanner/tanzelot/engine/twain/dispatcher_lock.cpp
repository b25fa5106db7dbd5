#include "scanner/tanzelot/engine/twain/dispatcher_lock.h"

namespace tanzelot {
namespace {
// Built when the library loads, before any triplet can arrive.
std::recursive_mutex g_dispatcherLock;
}  // namespace

std::recursive_mutex& DispatcherLock() { return g_dispatcherLock; }

}  // namespace tanzelot

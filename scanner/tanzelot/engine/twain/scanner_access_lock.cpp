#include "scanner/tanzelot/engine/twain/scanner_access_lock.h"

namespace tanzelot {

std::recursive_mutex& ScannerAccessLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace tanzelot

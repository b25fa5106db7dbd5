/*
 * Gives scanners without defaults of their own an all-zero record; null is accepted.
 */
#include "scanner/tanzelot/engine/scanner/base_scanner.h"

#include <cstring>

namespace tanzelot {

int WqScanner_BaseScanner::GetDefaultParameters(ScanParameters* params, int) {
  if (params != nullptr) std::memset(params, 0, sizeof(*params));
  return 0;
}

}  // namespace tanzelot

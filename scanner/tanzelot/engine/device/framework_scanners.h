#pragma once
// Framework scanner classes without a device.
#include "scanner/tanzelot/engine/scanner/base_scanner.h"

namespace tanzelot {

class WqScanner_Type1 : public WqScanner_BaseScanner {};

class WqScanner_NetworkScanner : public WqScanner_BaseScanner {
 public:
  // The seventeenth operation of its interface; nothing calls it.
  virtual int Operation16(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
};

}  // namespace tanzelot

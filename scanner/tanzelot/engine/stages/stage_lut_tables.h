#pragma once
// The page's tone adjustments folded into three 256-entry tables: colour balance,
// tone curve, levels, brightness and contrast in that order, then colour reverse.
#include <cstdint>
#include <memory>

#include "scanner/tanzelot/engine/params/scan_parameters.h"

namespace tanzelot {

struct StageLutTables {
  std::unique_ptr<uint8_t[]> r;
  std::unique_ptr<uint8_t[]> g;
  std::unique_ptr<uint8_t[]> b;

  bool Built() const { return r && g && b; }
  void Free() {
    r.reset();
    g.reset();
    b.reset();
  }
};

// Builds the tables from the record's adjustments. Status codes: 1 without memory; 2
// for an unknown tone curve mode (no tables then); filter results mapped through
// MapFilterStatus. On failure `tables` is left empty.
int BuildStageLutTables(const ScanParameters& params, StageLutTables* tables);

// Whether the tables change a line of `outputBits`: for 1-bit lines only colour reverse
// does (the tables do not apply to them); otherwise any entry off the identity.
bool StageLutNeeded(const ScanParameters& params, int32_t outputBits, const StageLutTables& tables);

}  // namespace tanzelot

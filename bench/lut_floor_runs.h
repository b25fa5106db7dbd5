#pragma once
// The LUT stage against what any table pass costs: a memcpy of the page and one plain
// 256-entry table over every byte. Each runs in place on a reused page.
#include "bench/bench_page.h"
#include "scanner/tanzelot/engine/params/scan_parameters.h"
#include "scanner/tanzelot/engine/stages/stage_lut_tables.h"

namespace tanzelot::bench {

// Copies `from` into `to` (same size).
bool CopyPage(const Page& from, Page* to);

// One table for every byte, the least a table pass can do.
bool PlainLutPass(const uint8_t table[256], Page* page);

// The stage's way: tables built from the adjustments, then each line through them.
class LutStageRun {
 public:
  explicit LutStageRun(const ScanParameters& params) : params_(params) {}
  bool Run(Page* page);

 private:
  ScanParameters params_;
  StageLutTables tables_;
};

}  // namespace tanzelot::bench

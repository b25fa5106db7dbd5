#pragma once
// The whole stage: WqScan_Type1 pulling its lines from a scanner that hands out an
// in-memory page, with whitening and hue/saturation/lightness on top of the
// resampler, tables and sharpness.
#include <cstdint>

#include "bench/bench_page.h"
#include "scanner/tanzelot/engine/params/scan_parameters.h"
#include "scanner/tanzelot/engine/scanner/base_scanner.h"
#include "scanner/tanzelot/engine/stages/type1_scan.h"

namespace tanzelot::bench {

// Delivers the lines of a page it does not own, one copy per line, as a scanner's
// driver would fill the stage's buffer.
class MemoryPageScanner : public WqScanner_BaseScanner {
 public:
  explicit MemoryPageScanner(const Page* page) : page_(page) {}
  int StartPage(ScanParameters* params) override;
  int ReadLine(uint8_t* line) override;

 private:
  const Page* page_;  // not owned
  int32_t nextLine_ = 0;
};

class FullChainRun {
 public:
  // `params` carries the adjustments; the sizes come from the pages of each run.
  FullChainRun(const Page* source, const ScanParameters& params);
  ~FullChainRun();
  FullChainRun(const FullChainRun&) = delete;
  FullChainRun& operator=(const FullChainRun&) = delete;

  // False with the status in LastStatus when attaching failed or any call refuses.
  bool Run(Page* out);
  int LastStatus() const { return lastStatus_; }
  // What the stage switched on for the last page, to show the work was done.
  bool WhiteningWasOn() const { return whiteningOn_; }
  bool HslWasOn() const { return hslOn_; }

 private:
  MemoryPageScanner scanner_;
  ScanParameters params_;
  WqScan_Type1 stage_;
  int lastStatus_ = 0;
  bool whiteningOn_ = false;
  bool hslOn_ = false;
};

}  // namespace tanzelot::bench

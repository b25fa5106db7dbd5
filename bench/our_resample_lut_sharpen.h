#pragma once
// Our resampler, the tone tables and the 3x3 sharpness driven line by line the way the
// full stage drives them, without the stage around them.
#include "bench/bench_page.h"
#include "scanner/tanzelot/engine/filters/convolution/convolution_ring.h"
#include "scanner/tanzelot/engine/filters/resample/wq_zoom.h"
#include "scanner/tanzelot/engine/params/scan_parameters.h"
#include "scanner/tanzelot/engine/stages/stage_lut_tables.h"

namespace tanzelot::bench {

class OurResampleLutSharpen {
 public:
  // Builds the tables from `params` for every page; the sharpness level comes from it.
  explicit OurResampleLutSharpen(const ScanParameters& params) : params_(params) {}

  // Reduces `in` to the size of `out` and writes every line of `out`. False when any
  // step refuses (the status is kept in LastStatus).
  bool Run(const Page& in, Page* out);
  int LastStatus() const { return lastStatus_; }

 private:
  bool Fail(int status);

  ScanParameters params_;
  WQ_Zoom zoom_;
  ConvolutionRing ring_;
  StageLutTables tables_;
  int lastStatus_ = 0;
};

}  // namespace tanzelot::bench

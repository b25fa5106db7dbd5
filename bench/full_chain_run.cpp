/*
 * Runs the whole stage over a page in memory. Run starts the stage with the output's size, pulls
 * one line per output line and ends the scan, while the stage draws its input from
 * MemoryPageScanner. The stage is attached once in the constructor and serves every run until the
 * destructor detaches it.
 */
#include "bench/full_chain_run.h"

#include <cstring>

#include "scanner/tanzelot/engine/stages/scan_type.h"

namespace tanzelot::bench {

namespace {
constexpr int kReadPastPage = 2;
}  // namespace

int MemoryPageScanner::StartPage(ScanParameters* params) {
  params->scanWidth = page_->width;
  params->scanHeight = page_->lines;
  nextLine_ = 0;
  return 0;
}

int MemoryPageScanner::ReadLine(uint8_t* line) {
  if (nextLine_ >= page_->lines) return kReadPastPage;
  std::memcpy(line, page_->Line(nextLine_++), page_->Stride());
  return 0;
}

FullChainRun::FullChainRun(const Page* source, const ScanParameters& params)
    : scanner_(source), params_(params) {
  lastStatus_ = stage_.AttachScanner(&scanner_, nullptr, scan_type::kType1);
}

FullChainRun::~FullChainRun() {
  if (stage_.Attached()) stage_.DetachScanner();
}

bool FullChainRun::Run(Page* out) {
  if (!stage_.Attached()) return false;
  // A fresh copy for each run, since the stage receives a writable pointer and params_ must stay
  // as given.
  ScanParameters params = params_;
  params.outWidth = out->width;
  params.outHeight = out->lines;
  lastStatus_ = stage_.StartScan(&params, nullptr);
  if (lastStatus_ != 0) return false;
  whiteningOn_ = stage_.WhiteningOn();
  hslOn_ = stage_.HslOn();
  for (int32_t y = 0; y < out->lines; ++y) {
    lastStatus_ = stage_.ReadLine(out->Line(y), nullptr);
    if (lastStatus_ != 0) {
      // The result is dropped so that LastStatus still reports the line that failed.
      stage_.EndScan(lastStatus_);
      return false;
    }
  }
  lastStatus_ = stage_.EndScan(0);
  return lastStatus_ == 0;
}

}  // namespace tanzelot::bench

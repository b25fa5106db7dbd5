/*
 * Implements the scanner's exclusive access as a counted lock owned by a kind of holder. One mutex
 * guards the holder, its depth and the scanner that may be cut off; waiters sleep on a condition
 * variable until the last matching release resets all of these.
 */
#include "scanner/tanzelot/engine/twain/scanner_access_lock.h"

#include "scanner/tanzelot/engine/scanner/base_scanner.h"

namespace tanzelot {

bool ScannerAccess::WaitForTurn(std::unique_lock<std::mutex>& lock, ScannerHolder who,
                                const std::chrono::steady_clock::time_point* giveUp) {
  const auto mine = [&] { return holder_ == ScannerHolder::kNone || holder_ == who; };
  if (!mine() && cutOff_ != nullptr && !cutOffDone_) {
    // With a bound of 500 ms, the cut-off comes at 250 ms and the remaining 250 ms are left for
    // the holder to release.
    auto deadline = std::chrono::steady_clock::now() + kCutOffAfter;
    if (giveUp != nullptr && *giveUp < deadline) deadline = *giveUp;
    if (!released_.wait_until(lock, deadline, mine)) CutOffLocked();
  }
  if (giveUp == nullptr) {
    released_.wait(lock, mine);
    return true;
  }
  return released_.wait_until(lock, *giveUp, mine);
}

void ScannerAccess::Acquire(ScannerHolder who) {
  std::unique_lock<std::mutex> lock(mutex_);
  WaitForTurn(lock, who, nullptr);
  holder_ = who;
  ++depth_;
}

bool ScannerAccess::AcquireWithin(ScannerHolder who, std::chrono::milliseconds bound) {
  const auto giveUp = std::chrono::steady_clock::now() + bound;
  std::unique_lock<std::mutex> lock(mutex_);
  if (!WaitForTurn(lock, who, &giveUp)) return false;
  holder_ = who;
  ++depth_;
  return true;
}

bool ScannerAccess::TryAcquire(ScannerHolder who, WqScanner_BaseScanner* cutOff) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (holder_ != ScannerHolder::kNone && holder_ != who) return false;
  // Only the outermost take registers a scanner; a nested one keeps the first.
  if (holder_ == ScannerHolder::kNone) {
    cutOff_ = cutOff;
    cutOffDone_ = false;
  }
  holder_ = who;
  ++depth_;
  return true;
}

void ScannerAccess::Release(ScannerHolder who) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (holder_ != who || depth_ == 0) return;
  // After two takes, the first release only lowers the depth to 1.
  if (--depth_ != 0) return;
  // The scanner is usable again for the next holder.
  if (cutOffDone_ && cutOff_ != nullptr) cutOff_->ClearAbort();
  cutOff_ = nullptr;
  cutOffDone_ = false;
  holder_ = ScannerHolder::kNone;
  // Wakes all waiters, because several of the same kind may enter together.
  released_.notify_all();
}

void ScannerAccess::Interrupt(ScannerHolder who) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (holder_ == who) CutOffLocked();
}

ScannerHolder ScannerAccess::holder() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return holder_;
}

// The caller holds mutex_, so Release cannot clear cutOff_ before Abort is called.
void ScannerAccess::CutOffLocked() {
  if (cutOff_ == nullptr || cutOffDone_) return;
  cutOffDone_ = true;
  cutOff_->Abort();
}

ScannerAccess& TheScannerAccess() {
  static ScannerAccess* const access = new ScannerAccess();
  return *access;
}

}  // namespace tanzelot

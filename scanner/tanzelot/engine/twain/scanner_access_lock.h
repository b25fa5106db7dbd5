#pragma once
// Makes the scanner one user's at a time: the host's side (transfers, feeder and status
// questions, the close), the keep-alive query and the preview scan exclude one another.
//
// The scanner belongs to a kind of holder, not to a thread: a memory transfer holds it
// from one triplet to a later one, and the host may send that later triplet from another
// thread. The host's side may take it again while it holds it (a feeder question inside
// a transfer); every take is matched by one release.
//
// Lock order: the dispatcher lock comes before the scanner access, and the scanner
// access before the scan thread's lock and the scanner's own lock. The internal mutex
// is held only for bookkeeping and for cutting a query off, never while anyone waits
// on the device.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tanzelot {

class WqScanner_BaseScanner;

enum class ScannerHolder { kNone, kHost, kKeepAlive, kPreview };

class ScannerAccess {
 public:
  // How long the host's side waits for another holder that can be cut off (the
  // keep-alive's status query) before it cuts its device I/O off.
  static constexpr std::chrono::milliseconds kCutOffAfter{250};
  // How long a host's question that has an answer without the device (the last one
  // known) waits for a holder that cannot be cut off (a preview's page) before it gives
  // up: the host's thread runs the dialogs, which must not stop meanwhile.
  static constexpr std::chrono::milliseconds kGiveUpAfter{500};

  ScannerAccess() = default;
  ScannerAccess(const ScannerAccess&) = delete;
  ScannerAccess& operator=(const ScannerAccess&) = delete;

  // Takes the scanner for `who`: at once when it is free or already `who`'s; otherwise
  // waits for its release. A holder that registered a scanner to cut off is given
  // kCutOffAfter, then its I/O is aborted and its release awaited.
  void Acquire(ScannerHolder who);
  // The same, but gives up (false, nothing taken) when the scanner is not `who`'s within
  // `bound`. A holder that can be cut off is cut off after kCutOffAfter as in Acquire.
  bool AcquireWithin(ScannerHolder who, std::chrono::milliseconds bound);
  // Never waits. `cutOff` is the scanner whose I/O Interrupt and a waiting Acquire may
  // abort while `who` holds the access (may be null).
  bool TryAcquire(ScannerHolder who, WqScanner_BaseScanner* cutOff = nullptr);
  // One release per take; a release by a holder that does not hold it is ignored.
  void Release(ScannerHolder who);
  // Aborts at once the device I/O of `who`, when `who` holds the scanner with a scanner
  // to cut off (the close does this to the keep-alive).
  void Interrupt(ScannerHolder who);

  ScannerHolder holder() const;

 private:
  void CutOffLocked();
  // Waits under `lock` until the scanner is free or `who`'s, cutting a holder that can be
  // cut off off after kCutOffAfter; with `giveUp`, at most until then. True when it is.
  bool WaitForTurn(std::unique_lock<std::mutex>& lock, ScannerHolder who,
                   const std::chrono::steady_clock::time_point* giveUp);

  mutable std::mutex mutex_;
  std::condition_variable released_;
  ScannerHolder holder_ = ScannerHolder::kNone;
  int depth_ = 0;
  WqScanner_BaseScanner* cutOff_ = nullptr;  // not owned; valid while its holder holds
  bool cutOffDone_ = false;
};

// The one access of the process. Never destroyed: at the process's end a thread the
// system stopped may have left it in any state.
ScannerAccess& TheScannerAccess();

// The host's side holds the scanner for the lifetime of this object.
class HostScannerHold {
 public:
  HostScannerHold() { TheScannerAccess().Acquire(ScannerHolder::kHost); }
  ~HostScannerHold() { TheScannerAccess().Release(ScannerHolder::kHost); }
  HostScannerHold(const HostScannerHold&) = delete;
  HostScannerHold& operator=(const HostScannerHold&) = delete;
};

// Holds the scanner for HOLDER from an acquisition that may have failed (held()) to the end
// of its scope: the host's questions that can be answered without the device take it
// within ScannerAccess::kGiveUpAfter, the keep-alive only when it is free.
class ScannerHoldIfAcquired {
 public:
  ScannerHoldIfAcquired(ScannerHolder holder, bool acquired) : holder_(holder), held_(acquired) {}
  ~ScannerHoldIfAcquired() {
    if (held_) TheScannerAccess().Release(holder_);
  }
  ScannerHoldIfAcquired(const ScannerHoldIfAcquired&) = delete;
  ScannerHoldIfAcquired& operator=(const ScannerHoldIfAcquired&) = delete;
  bool held() const { return held_; }

 private:
  ScannerHolder holder_;
  bool held_;
};

}  // namespace tanzelot

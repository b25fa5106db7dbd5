#pragma once
// Scan pressed again while the host has not yet taken the pages it was told about would
// announce a second transfer over the first: the dialog ignores Scan from the moment it
// tells the host until the transfers end or the host disables the source.
namespace tanzelot {

class ScanRequestGate {
 public:
  // True when Scan may start now; the window then runs the command and calls
  // Announced() once the host has been told that pages are ready.
  bool CanStart() const { return !announced_; }
  void Announced() { announced_ = true; }
  // The transfers ended (the dialog is shown again) or the source was disabled.
  void TransfersEnded() { announced_ = false; }

 private:
  bool announced_ = false;
};

}  // namespace tanzelot

#pragma once
// How long one side of the scan thread's line hand-over spins before it sleeps until the
// other side's next step. A line takes the scan thread tens of microseconds, while a
// sleep and a wake-up between the two threads has cost several times that per line
// (under Wine): a side spins while the other's steps come within the spin. A side whose
// waits outlast the spin (a slow device) spins only briefly, so that it does not burn a
// processor while it waits.
#include <chrono>

namespace tanzelot {

class HandOverSpin {
 public:
  static constexpr std::chrono::microseconds kFull{200};
  static constexpr std::chrono::microseconds kProbe{10};

  std::chrono::microseconds Limit() const { return full_ ? kFull : kProbe; }
  // The spin saw the awaited step, or gave up.
  void Seen() { full_ = true; }
  void Missed() { full_ = false; }
  // After a spin that gave up: the awaited step came `after` the spin began. A full spin
  // would have seen a step that came within it: the next wait spins fully again, so that
  // one slow step (the device starting a page) does not leave every later line to a
  // sleep and a wake-up.
  void CameAfter(std::chrono::nanoseconds after) { full_ = after <= kFull; }

 private:
  bool full_ = true;
};

}  // namespace tanzelot

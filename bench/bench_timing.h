#pragma once
// Wall-clock timing of a run: the best of several, so a page fault storm or a context
// switch on the first run does not count against the code.
#include <algorithm>
#include <chrono>

namespace tanzelot::bench {

// Calls `run` `repetitions` times (at least once); the shortest time in seconds. A run
// that returns false stops the series and yields a negative time.
template <class Run>
double BestSeconds(int repetitions, Run&& run) {
  double best = -1.0;
  for (int i = 0; i < std::max(repetitions, 1); ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (!run()) return -1.0;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (best < 0.0 || elapsed.count() < best) best = elapsed.count();
  }
  return best;
}

}  // namespace tanzelot::bench

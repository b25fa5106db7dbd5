#include "scanner/tanzelot/ui/preview/reprocess_pace.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "scanner/tanzelot/ui/preview/reprocess_test_seams.h"

namespace tanzelot {
namespace {

std::atomic<int> g_linePaceUs{0};
std::atomic<int> g_passesLeft{0};
// Owed pause of this thread's pass, paid in whole milliseconds (what a sleep can keep).
thread_local int t_owedUs = 0;

}  // namespace

void SetReprocessLinePaceForTests(int microseconds) { g_linePaceUs.store(microseconds > 0 ? microseconds : 0); }

int ReprocessPassesLeftForTests() { return g_passesLeft.load(); }

void NoteReprocessPassLeft() { g_passesLeft.fetch_add(1); }

void PaceReprocessLine() {
  const int pace = g_linePaceUs.load();
  if (pace == 0) return;
  t_owedUs += pace;
  if (t_owedUs < 1000) return;
  const int ms = t_owedUs / 1000;
  t_owedUs -= ms * 1000;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace tanzelot

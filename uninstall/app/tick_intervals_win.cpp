/*
 * Holds the program's one set of timer intervals, which keeps its defaults until replaced.
 */
#include "uninstall/app/tick_intervals_win.h"

namespace uninstall {
namespace {

TickIntervals g_intervals;

}  // namespace

const TickIntervals& CurrentTickIntervals() { return g_intervals; }

void SetTickIntervals(const TickIntervals& intervals) { g_intervals = intervals; }

}  // namespace uninstall

#pragma once
// The feeder questions every caller asks in the same order: can the feeder be used
// (queries 21 and 23, each only after the one before said yes), and does it hold paper
// (query 25). Asked under the scanner access lock.
namespace tanzelot {

class WqScanner_BaseScanner;

struct FeederAnswer {
  int status = 0;       // the first failed query's status, else 0
  int failedQuery = 0;  // 21, 23 or 25 when one failed
  bool usable = false;  // 21 and 23 both said yes
  bool paper = false;   // 25 said yes (never a stale answer after a failure)
};

// `scanner` must not be null.
FeederAnswer AskFeeder(WqScanner_BaseScanner* scanner);

}  // namespace tanzelot

/*
 * Puts up to three yes-or-no queries to the scanner under one hold and gathers the replies. A
 * failed query ends the round with its status and code.
 */
#include "scanner/tanzelot/engine/twain/feeder_check.h"

#include <mutex>

#include "scanner/tanzelot/engine/scanner/base_scanner.h"
#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/scanner_access_lock.h"

namespace tanzelot {

FeederAnswer AskFeeder(WqScanner_BaseScanner* scanner) {
  FeederAnswer a;
  HostScannerHold hold;
  for (int code : {query::kFeederUsable, query::kFeederUsable2, query::kPaperInFeeder}) {
    int answer = 0;
    const int s = scanner->Query(code, 0, &answer, sizeof(answer));
    if (s != status::kOk) {
      a.status = s;
      a.failedQuery = code;
      return a;
    }
    if (code == query::kPaperInFeeder) {
      a.paper = answer != 0;
    } else if (answer == 0) {
      // A no is not a failure: status stays 0, and query 25 is not sent.
      return a;
    } else if (code == query::kFeederUsable2) {
      a.usable = true;
    }
  }
  return a;
}

}  // namespace tanzelot

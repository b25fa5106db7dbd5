#pragma once
// The pending-transfer triplets after each image, and the feeder checks that release
// paper left in the feeder.
#include "scanner/tanzelot/engine/twain/triplet_table.h"

namespace tanzelot {

// DG_CONTROL/DAT_PENDINGXFERS/MSG_ENDXFER
int HandleEndXfer(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                  void* data, CallbackRecord& record);
// DG_CONTROL/DAT_PENDINGXFERS/MSG_GET
int HandlePendingXfersGet(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                          void* data, CallbackRecord& record);
// DG_CONTROL/DAT_PENDINGXFERS/MSG_RESET
int HandlePendingXfersReset(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat,
                            uint16_t msg, void* data, CallbackRecord& record);

// After a transfer's scan thread stopped: remembers whether the feeder still holds paper.
void CheckFeederPaper(DeVuvez& engine);
// When paper was left in the feeder and the scan was not aborted, tells the device to
// release it. The flag is cleared in every case.
void ReleaseFeeder(DeVuvez& engine);

// After a page that ended with TWRC_XFERDONE: when the feeder is used and the last
// requested page was taken, the paper left in the feeder is released.
void CheckFeederAfterPage(DeVuvez& engine);

// The names of the hosts that want the main dialog back only when the transfers end.
bool IsReshowAtEndHost(const DeVuvez& engine);

}  // namespace tanzelot

#pragma once
// The pending-transfer triplets after each image.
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

}  // namespace tanzelot

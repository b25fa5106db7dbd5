#pragma once
// The capability triplets, answered from the engine's capability list.
#include "scanner/tanzelot/engine/twain/triplet_table.h"

namespace tanzelot {

// DG_CONTROL/DAT_CAPABILITY/MSG_GET
int HandleCapabilityGet(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                        void* data, CallbackRecord& record);
// DG_CONTROL/DAT_CAPABILITY/MSG_GETCURRENT and MSG_GETDEFAULT
int HandleCapabilityGetCurrentOrDefault(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat,
                                        uint16_t msg, void* data, CallbackRecord& record);
// DG_CONTROL/DAT_CAPABILITY/MSG_RESET
int HandleCapabilityReset(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                          void* data, CallbackRecord& record);
// DG_CONTROL/DAT_CAPABILITY/MSG_SET
int HandleCapabilitySet(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                        void* data, CallbackRecord& record);

}  // namespace tanzelot

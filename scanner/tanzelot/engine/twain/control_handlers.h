#pragma once
// Handlers of the control triplets.
#include "scanner/tanzelot/engine/twain/triplet_table.h"

namespace tanzelot {

// DG_CONTROL/DAT_IDENTITY/MSG_GET
int HandleIdentityGet(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                      void* data, CallbackRecord& record);

// DG_CONTROL/DAT_STATUS/MSG_GET
int HandleStatusGet(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                    void* data, CallbackRecord& record);

// DG_CONTROL/DAT_XFERGROUP/MSG_GET
int HandleXferGroupGet(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                       void* data, CallbackRecord& record);

// DG_IMAGE/DAT_IMAGELAYOUT/MSG_GET, MSG_GETDEFAULT, MSG_SET, MSG_RESET
int HandleImageLayout(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                      void* data, CallbackRecord& record);

// DG_CONTROL/DAT_SETUPFILEXFER/MSG_GET, MSG_GETDEFAULT, MSG_SET, MSG_RESET
int HandleSetupFileXfer(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                        void* data, CallbackRecord& record);

// DG_CONTROL/DAT_EVENT/MSG_PROCESSEVENT: answered by the dispatcher before the table.
int HandleProcessEventRow(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                          void* data, CallbackRecord& record);

}  // namespace tanzelot

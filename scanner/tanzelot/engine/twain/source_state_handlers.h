#pragma once
// Handlers that move the source through the protocol's states: open, close, enable and
// disable.
#include "scanner/tanzelot/engine/twain/triplet_table.h"

namespace tanzelot {

// DG_CONTROL/DAT_IDENTITY/MSG_OPENDS
int HandleOpenDs(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                 void* data, CallbackRecord& record);
// DG_CONTROL/DAT_IDENTITY/MSG_CLOSEDS
int HandleCloseDs(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                  void* data, CallbackRecord& record);
// DG_CONTROL/DAT_USERINTERFACE/MSG_ENABLEDS
int HandleEnableDs(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                   void* data, CallbackRecord& record);
// DG_CONTROL/DAT_USERINTERFACE/MSG_DISABLEDS
int HandleDisableDs(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                    void* data, CallbackRecord& record);

}  // namespace tanzelot

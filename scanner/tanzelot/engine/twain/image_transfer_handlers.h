#pragma once
// The image triplets: image information, memory set-up and the native, memory and file
// transfers. Each transfer runs one scan thread through the scan callback.
#include "scanner/tanzelot/engine/twain/triplet_table.h"

namespace tanzelot {

// DG_IMAGE/DAT_IMAGEINFO/MSG_GET
int HandleImageInfo(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                    void* data, CallbackRecord& record);
// DG_CONTROL/DAT_SETUPMEMXFER/MSG_GET
int HandleSetupMemXfer(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                       void* data, CallbackRecord& record);
// DG_IMAGE/DAT_IMAGENATIVEXFER/MSG_GET
int HandleNativeTransfer(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                         void* data, CallbackRecord& record);
// DG_IMAGE/DAT_IMAGEFILEXFER/MSG_GET
int HandleFileTransfer(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                       void* data, CallbackRecord& record);
// DG_IMAGE/DAT_IMAGEMEMXFER/MSG_GET
int HandleMemoryTransfer(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat, uint16_t msg,
                         void* data, CallbackRecord& record);

}  // namespace tanzelot

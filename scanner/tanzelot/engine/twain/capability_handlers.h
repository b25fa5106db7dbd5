#pragma once
// The capability triplets, answered from the engine's capability list.
#include <cstddef>
#include <cstdint>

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

// Makes `value` (an item of `valueType`) the current value of the capability: one of its
// enumeration items, a value within its range, or with "F" any text as the first item.
// 0, or 2 when the capability is missing or the value is not accepted.
int SetCapabilityCurrent(DeVuvez& engine, int capability, const uint8_t* value, uint16_t valueType);

// The current value of a capability as the GETCURRENT triplet answers it (so refreshed
// capabilities are asked first): numbers into *value (FIX32 truncated), texts and
// frames as their bytes into `bytes` when given. Returns a status.
int GetCapabilityValue(DeVuvez& engine, int capability, int32_t* value, void* bytes = nullptr,
                       size_t bytesSize = 0);

// The current ICAP_UNITS and ICAP_XRESOLUTION, which frames are given in. A status.
int ReadFrameUnits(DeVuvez& engine, int32_t* unit, int32_t* xResolution);

}  // namespace tanzelot

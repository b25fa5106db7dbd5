#pragma once
// Steps that the dispatcher, the state handlers and the transfers share: reading and
// setting capability values, the feeder's paper after a page, ending what a transfer
// left when the host moves on, and the answer to a triplet out of order. The handlers
// themselves are reached only through the triplet table.
#include <cstddef>
#include <cstdint>

#include "scanner/tanzelot/engine/twain/callback_record.h"

namespace tanzelot {

class DeVuvez;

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

// After a transfer's scan thread stopped: remembers whether the feeder still holds paper.
void CheckFeederPaper(DeVuvez& engine);
// When paper was left in the feeder and the scan was not aborted, tells the device to
// release it. The flag is cleared in every case.
void ReleaseFeeder(DeVuvez& engine);
// After a page that ended with TWRC_XFERDONE: when the feeder is used and the last
// requested page was taken, the paper left in the feeder is released.
void CheckFeederAfterPage(DeVuvez& engine);

// Ends a memory transfer the host left in the middle of its page (end of transfer,
// reset, disable, close): stops the thread, frees the page and lets the scanner go.
void AbandonMemoryTransfer(DeVuvez& engine);
// Ends what a transfer left when the host moves on (end of transfer, reset, disable,
// close): a memory page under way, the source's strip buffer, and the scan thread
// through scan callback 114.
void EndHostTransfer(DeVuvez& engine);

// Answers a triplet that arrives in a state where it cannot run.
int RefuseOutOfSequence(CallbackRecord& record);

}  // namespace tanzelot

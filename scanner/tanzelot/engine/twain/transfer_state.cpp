/*
 * Defines both members after image_store.h, because destroying the unique_ptr needs WQ_MemBuffer
 * complete.
 */
#include "scanner/tanzelot/engine/twain/transfer_state.h"

#include "scanner/tanzelot/engine/transfer/image_store.h"

namespace tanzelot {

TransferState::TransferState() = default;
TransferState::~TransferState() = default;

}  // namespace tanzelot

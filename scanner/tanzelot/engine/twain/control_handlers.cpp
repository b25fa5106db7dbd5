#include "scanner/tanzelot/engine/twain/control_handlers.h"

#include <cstring>

#include "scanner/tanzelot/engine/status/status_codes.h"
#include "scanner/tanzelot/engine/twain/devuvez.h"

namespace tanzelot {

/* DG_CONTROL/DAT_IDENTITY/MSG_GET */
int HandleIdentityGet(DeVuvez& engine, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void* data,
                      CallbackRecord&) {
  std::memcpy(data, &engine.sourceIdentity, sizeof(twain::TW_IDENTITY));
  return status::kOk;
}

/* DG_CONTROL/DAT_STATUS/MSG_GET */
int HandleStatusGet(DeVuvez& engine, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void* data,
                    CallbackRecord&) {
  // The condition of the previous triplet; Reserved stays as the host left it.
  static_cast<twain::TW_STATUS*>(data)->ConditionCode = engine.lastConditionCode;
  return status::kOk;
}

/* DG_CONTROL/DAT_EVENT/MSG_PROCESSEVENT */
int HandleProcessEventRow(DeVuvez&, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void*, CallbackRecord&) {
  return status::kOk;
}

int HandleUnavailable(DeVuvez&, twain::TW_IDENTITY*, uint32_t, uint16_t, uint16_t, void*, CallbackRecord& record) {
  record.returnCode = twain::TWRC_FAILURE;
  record.conditionCode = twain::TWCC_OPERATIONERROR;
  return status::kBadArgument;
}

}  // namespace tanzelot

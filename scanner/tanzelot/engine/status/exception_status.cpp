/*
 * Rethrows the exception being handled to sort it by type, so status codes and TWAIN results share
 * one classification.
 */
#include "scanner/tanzelot/engine/status/exception_status.h"

#include <new>

#include "common/twain/twain_types.h"

namespace tanzelot {

int StatusOfCurrentException() noexcept {
  try {
    // With no exception being handled, a bare throw ends in std::terminate.
    throw;
  } catch (const std::bad_alloc&) {
    return status::kNoMemory;
  } catch (...) {
    return status::kWrongState;
  }
}

TwainResult TwainResultOfCurrentException() noexcept {
  const bool memory = StatusOfCurrentException() == status::kNoMemory;
  return {twain::TWRC_FAILURE, memory ? twain::TWCC_LOWMEMORY : twain::TWCC_BUMMER};
}

}  // namespace tanzelot

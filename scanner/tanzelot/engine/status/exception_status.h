#pragma once
// What an exception that reached a boundary (a triplet, a thread body) becomes there.
// Call only inside a catch block: the exception being handled is the one judged.
#include "scanner/tanzelot/engine/status/status_codes.h"

namespace tanzelot {

// 1 when memory ran out; 3 (the work could not go on) for any other exception.
int StatusOfCurrentException() noexcept;

// TWRC_FAILURE with TWCC_LOWMEMORY when memory ran out, TWCC_BUMMER for any other.
TwainResult TwainResultOfCurrentException() noexcept;

// Runs `step`, turning an exception into its status: for undo steps on a way out that
// must not be interrupted half-way.
template <typename Step>
int StatusOfStep(Step step) noexcept {
  try {
    return step();
  } catch (...) {
    return StatusOfCurrentException();
  }
}

}  // namespace tanzelot

#pragma once
// The triplets the source supports, each routed to one handler.
#include <cstddef>
#include <cstdint>

#include "common/twain/twain_types.h"
#include "scanner/tanzelot/engine/twain/callback_record.h"

namespace tanzelot {

class DeVuvez;

using TripletHandler = int (*)(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat,
                               uint16_t msg, void* data, CallbackRecord& record);

struct TripletRow {
  uint32_t dg;
  uint32_t dat;
  uint32_t msg;
  TripletHandler handler;
  bool readsData;  // the handler reads or writes pData: a null pData is refused
  const char* name;
};

// The table in its fixed order; the first matching row wins.
const TripletRow* TripletTableBegin();
const TripletRow* TripletTableEnd();

const TripletRow* FindTriplet(uint32_t dg, uint16_t dat, uint16_t msg);

// Handler for capability triplets that name ICAP_FRAMES (answered from the frame).
int HandleFramesCapability(DeVuvez& engine, twain::TW_IDENTITY* origin, uint32_t dg, uint16_t dat,
                           uint16_t msg, void* data, CallbackRecord& record);

constexpr uint16_t ICAP_FRAMES = 0x1114;

}  // namespace tanzelot

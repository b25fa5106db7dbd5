/*
 * Stores one capability's values as raw bytes, either a packed list of items or five range slots,
 * and finds the current and default value in them. SetupCapability clears a record and names its
 * types; SetEnumeration or SetRange then fills it, and until one of them has run Current and
 * Default return null.
 */
#include "scanner/tanzelot/engine/twain/capability_record.h"

#include <cstring>

#include "common/twain/twain_types.h"

namespace tanzelot {

size_t ItemSize(uint16_t itemType) {
  switch (itemType) {
    case twain::TWTY_INT8:
    case twain::TWTY_UINT8: return 1;
    case twain::TWTY_INT16:
    case twain::TWTY_UINT16:
    case twain::TWTY_BOOL: return 2;
    case twain::TWTY_INT32:
    case twain::TWTY_UINT32:
    case twain::TWTY_FIX32: return 4;
    case twain::TWTY_FRAME: return 16;
    case twain::TWTY_STR32: return 34;
    case twain::TWTY_STR64: return 66;
    case twain::TWTY_STR128: return 130;
    case twain::TWTY_STR255: return 256;
    default: return 2;
  }
}

// Relies on the TWAIN type codes running without gaps from 0 up to the 255-character text.
bool ItemTypeKnown(uint16_t itemType) { return itemType <= twain::TWTY_STR255; }

bool IsStringType(uint16_t itemType) { return itemType >= twain::TWTY_STR32 && itemType <= twain::TWTY_STR255; }

// An enumeration marks its current item by index, a range keeps it in a slot. The index test keeps
// an empty list from being read.
const uint8_t* DeVuvez_CapCont::Current() const {
  if (storedContainer == twain::TWON_ENUMERATION && currentIndex < count) return Item(currentIndex);
  if (storedContainer == twain::TWON_RANGE) return Slot(kRangeCurrent);
  return nullptr;
}

const uint8_t* DeVuvez_CapCont::Default() const {
  if (storedContainer == twain::TWON_ENUMERATION && defaultIndex < count) return Item(defaultIndex);
  if (storedContainer == twain::TWON_RANGE) return Slot(kRangeDefault);
  return nullptr;
}

void SetupCapability(DeVuvez_CapCont* cap, int capability, const char* name, uint16_t itemType, const char* access,
                     uint16_t replyContainer) {
  *cap = DeVuvez_CapCont{};
  // The record was emptied just above, so values stored earlier are gone and must be set again.
  cap->capability = capability;
  cap->name = name;
  cap->itemType = itemType;
  cap->access = access;
  cap->replyContainer = replyContainer;
}

int SetEnumeration(DeVuvez_CapCont* cap, int currentIndex, int count, const void* items, int defaultIndex) {
  // Refuses an empty list as well as an index outside it, so a stored enumeration has a current
  // and a default item.
  if (count <= 0 || currentIndex < 0 || currentIndex >= count || defaultIndex < 0 || defaultIndex >= count) return 2;
  // Allocated before anything changes: running out of memory leaves the record whole.
  std::vector<uint8_t> values(static_cast<const uint8_t*>(items),
                              static_cast<const uint8_t*>(items) + static_cast<size_t>(count) * cap->itemSize());
  cap->storedContainer = twain::TWON_ENUMERATION;
  cap->count = count;
  cap->currentIndex = currentIndex;
  cap->defaultIndex = defaultIndex;
  cap->values.swap(values);
  return 0;
}

int SetRange(DeVuvez_CapCont* cap, const void* five) {
  // Allocated before anything changes: running out of memory leaves the record whole.
  std::vector<uint8_t> values(kRangeSlots * cap->slotSize(), 0);
  const size_t item = cap->itemSize();
  // Widens packed items to slots of at least 4 bytes: five 16-bit values arrive in 10 bytes and
  // are stored in 20, the unused bytes zero.
  for (int slot = 0; slot < kRangeSlots; ++slot) {
    std::memcpy(values.data() + slot * cap->slotSize(), static_cast<const uint8_t*>(five) + slot * item, item);
  }
  cap->storedContainer = twain::TWON_RANGE;
  // Ranges have no item list, and a zero count keeps loops over the items from running.
  cap->count = 0;
  cap->values.swap(values);
  return 0;
}

}  // namespace tanzelot

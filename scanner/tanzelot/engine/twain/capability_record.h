#pragma once
// One capability as the engine keeps it: id, item type, access letters, the container
// MSG_GET answers with, and the stored values (an enumeration or a range).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tanzelot {

// Bytes of one item of a TWAIN item type; unknown types count 2.
size_t ItemSize(uint16_t itemType);
bool ItemTypeKnown(uint16_t itemType);
bool IsStringType(uint16_t itemType);

// Range slots, in order.
enum RangeSlot { kRangeMin = 0, kRangeMax, kRangeStep, kRangeDefault, kRangeCurrent, kRangeSlots };

struct DeVuvez_CapCont {
  int capability = 0;
  std::string name;
  uint16_t itemType = 0;
  std::string access;
  uint16_t replyContainer = 0;
  uint16_t storedContainer = 0;  // enumeration, range, or 0 when nothing is stored
  int count = 0;
  int currentIndex = 0;
  int defaultIndex = 0;
  std::vector<uint8_t> values;

  // Access letters, tested as substrings: "G", "S", "CD", "R", "U", "F".
  bool Allows(const char* letters) const { return access.find(letters) != std::string::npos; }
  size_t itemSize() const { return ItemSize(itemType); }
  size_t slotSize() const { return itemSize() < 4 ? 4 : itemSize(); }
  const uint8_t* Item(int index) const { return values.data() + static_cast<size_t>(index) * itemSize(); }
  uint8_t* Item(int index) { return values.data() + static_cast<size_t>(index) * itemSize(); }
  const uint8_t* Slot(int slot) const { return values.data() + static_cast<size_t>(slot) * slotSize(); }
  uint8_t* Slot(int slot) { return values.data() + static_cast<size_t>(slot) * slotSize(); }
  // The current and default value bytes (item size), or nullptr when nothing is stored.
  const uint8_t* Current() const;
  const uint8_t* Default() const;
};

void SetupCapability(DeVuvez_CapCont* cap, int capability, const char* name, uint16_t itemType, const char* access,
                     uint16_t replyContainer);
// `items` holds `count` items packed at the item size. 0, or 2 when an index is not
// below the count.
int SetEnumeration(DeVuvez_CapCont* cap, int currentIndex, int count, const void* items, int defaultIndex);
// `five` holds minimum, maximum, step, default and current packed at the item size.
int SetRange(DeVuvez_CapCont* cap, const void* five);

}  // namespace tanzelot

/*
 * Converts single capability items between their raw TWAIN bytes and a double, so that values of
 * different item types can be compared and stored into each other.
 */
#include "scanner/tanzelot/engine/twain/capability_values.h"

#include <cmath>
#include <cstring>

#include "common/twain/fix32.h"
#include "common/twain/twain_types.h"

namespace tanzelot {
namespace {

template <typename T>
T Read(const uint8_t* bytes) {
  T v;
  // Copying avoids an unaligned read, since items may start at any byte.
  std::memcpy(&v, bytes, sizeof(v));
  return v;
}

template <typename T>
void Write(T v, uint8_t* out) {
  std::memcpy(out, &v, sizeof(v));
}

// Truncation toward zero, kept inside 64 bits so any double is defined behaviour.
int64_t Truncate(double x) {
  if (!std::isfinite(x)) return 0;
  // The limit lies just below 2^63, about 9.22e18, beyond which the cast would be undefined.
  if (x >= 9.2e18) return INT64_MAX;
  if (x <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(x);
}

}  // namespace

double ItemToDouble(uint16_t itemType, const uint8_t* bytes) {
  switch (itemType) {
    case twain::TWTY_INT8: return Read<int8_t>(bytes);
    case twain::TWTY_INT16: return Read<int16_t>(bytes);
    case twain::TWTY_INT32: return Read<int32_t>(bytes);
    case twain::TWTY_UINT8: return Read<uint8_t>(bytes);
    case twain::TWTY_UINT16:
    case twain::TWTY_BOOL: return Read<uint16_t>(bytes);
    case twain::TWTY_UINT32: return Read<uint32_t>(bytes);
    case twain::TWTY_FIX32: return twain::Fix32ToDouble(Read<twain::TW_FIX32>(bytes));
    // Texts and frames have no numeric value and give -1.0.
    default: return -1.0;
  }
}

bool DoubleToItem(uint16_t itemType, double x, uint8_t* out) {
  // Integers keep their low bits, so 300 stored in 8 bits becomes 44 and -1 in 16 bits becomes
  // 65535.
  const uint64_t bits = static_cast<uint64_t>(Truncate(x));
  switch (itemType) {
    case twain::TWTY_INT8:
    case twain::TWTY_UINT8: Write(static_cast<uint8_t>(bits), out); return true;
    case twain::TWTY_INT16:
    case twain::TWTY_UINT16:
    case twain::TWTY_BOOL: Write(static_cast<uint16_t>(bits), out); return true;
    case twain::TWTY_INT32:
    case twain::TWTY_UINT32: Write(static_cast<uint32_t>(bits), out); return true;
    // Uses `x` itself, not the truncated bits, so the fraction survives.
    case twain::TWTY_FIX32: Write(twain::DoubleToFix32(x), out); return true;
    default: return false;
  }
}

}  // namespace tanzelot

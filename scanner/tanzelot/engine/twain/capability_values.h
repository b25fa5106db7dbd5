#pragma once
// Conversions between capability item values, doubles and FIX32.
#include <cstdint>

namespace tanzelot {

// The value of an item of the given type; -1 for types that are not numbers.
double ItemToDouble(uint16_t itemType, const uint8_t* bytes);

// Writes x as an item of the type (integers truncated into their width, FIX32 rounded
// to the nearest 1/65536); false for types that are not numbers.
bool DoubleToItem(uint16_t itemType, double x, uint8_t* out);

}  // namespace tanzelot

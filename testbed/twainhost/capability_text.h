#pragma once
// Text form of a capability container as a source returned it, for tanzhost's output.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tanzhost {

// "ONEVALUE type=<t> value=<v>", "ENUMERATION type=<t> count=<n> current=<i> default=<i>
// items=<v>,<v>...", "RANGE type=<t> min=<v> max=<v> step=<v> default=<v> current=<v>"
// or "ARRAY type=<t> items=<v>,...". FIX32 values print as decimals, texts quoted, frames
// as left,top,right,bottom. A container that does not fit its `size` bytes gives
// "malformed".
std::string FormatContainer(uint16_t conType, const uint8_t* bytes, size_t size);

// The bytes of one item of `itemType` for `text` (a number, or a text for string
// types); false when the text does not fit the type.
bool ParseItem(uint16_t itemType, const std::string& text, uint32_t* item);

}  // namespace tanzhost

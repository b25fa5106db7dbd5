/*
 * Converts raw registry bytes to typed values and texts to their stored form. Each decoder checks
 * type and size first and leaves its output untouched when it returns false, which lets callers
 * set a default beforehand.
 */
#include "scanner/tanzelot/engine/settings/registry_values.h"

#include <cmath>
#include <cstring>

namespace tanzelot {

bool DecodeDword(uint32_t type, const uint8_t* data, size_t size, int32_t* out) {
  if (type != regtype::kDword || size != 4 || data == nullptr) return false;
  // The lowest byte comes first: 2C 01 00 00 gives 44 + 256 = 300.
  const uint32_t v = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                     static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
  *out = static_cast<int32_t>(v);
  return true;
}

bool DecodeString(uint32_t type, const uint8_t* data, size_t size, std::string* out) {
  if (type != regtype::kString || (data == nullptr && size != 0)) return false;
  const char* text = reinterpret_cast<const char*>(data);
  const void* nul = size ? std::memchr(text, '\0', size) : nullptr;
  const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size;
  // Empty data may come with a null pointer; the empty literal then stands in for it, with length
  // 0.
  out->assign(text ? text : "", length);
  return true;
}

bool DecodeBinary32(uint32_t type, const uint8_t* data, size_t size, double out[4]) {
  if (type != regtype::kBinary || size != 32 || data == nullptr) return false;
  double values[4];
  std::memcpy(values, data, sizeof(values));
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  std::memcpy(out, values, sizeof(values));
  return true;
}

// Counting one past size() takes in the terminator: "abc" becomes 4 bytes, an empty text 1.
std::string EncodeString(const std::string& text) { return std::string(text.c_str(), text.size() + 1); }

}  // namespace tanzelot

/*
 * Translates between the raw bytes of TWAIN capability containers and text. FormatContainer reads
 * the item type from the first two bytes, gets its width from ItemSize, checks the container's
 * length against it and only then lets ItemText or ListText read the items. ParseItem goes the
 * other way for a single item of up to four bytes. Both directions depend on ItemSize, where 0
 * marks a type that is not handled.
 */
#include "testbed/twainhost/capability_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/twain/twain_types.h"
#include "testbed/twainhost/identity_text.h"

namespace tanzhost {
namespace {

using namespace twain;

// Sizes are those inside a container. A string type counts its whole fixed field, however short
// the text in it, since the next item of a list starts only after that field.
size_t ItemSize(uint16_t type) {
  switch (type) {
    case TWTY_INT8: case TWTY_UINT8: return 1;
    case TWTY_INT16: case TWTY_UINT16: case TWTY_BOOL: return 2;
    case TWTY_INT32: case TWTY_UINT32: case TWTY_FIX32: return 4;
    case TWTY_FRAME: return 16;
    case TWTY_STR32: return 34;
    case TWTY_STR64: return 66;
    case TWTY_STR128: return 130;
    case TWTY_STR255: return 256;
    default: return 0;
  }
}

std::string Fix32Text(const uint8_t* p) {
  int16_t whole;
  uint16_t frac;
  std::memcpy(&whole, p, 2);
  std::memcpy(&frac, p + 2, 2);
  char text[32];
  // The fraction is unsigned and always added, also below zero: -1.5 is stored as whole -2 and
  // fraction 32768, and -2 + 0.5 gives -1.5 again.
  std::snprintf(text, sizeof(text), "%g", whole + frac / 65536.0);
  return text;
}

// One item, read from exactly ItemSize(type) bytes at `p` (or from a 4-byte slot, whose
// low bytes hold the item).
std::string ItemText(uint16_t type, const uint8_t* p) {
  switch (type) {
    case TWTY_INT8: return std::to_string(static_cast<int8_t>(p[0]));
    case TWTY_UINT8: return std::to_string(p[0]);
    case TWTY_INT16: { int16_t v; std::memcpy(&v, p, 2); return std::to_string(v); }
    case TWTY_UINT16: case TWTY_BOOL: { uint16_t v; std::memcpy(&v, p, 2); return std::to_string(v); }
    case TWTY_INT32: { int32_t v; std::memcpy(&v, p, 4); return std::to_string(v); }
    case TWTY_UINT32: { uint32_t v; std::memcpy(&v, p, 4); return std::to_string(v); }
    case TWTY_FIX32: return Fix32Text(p);
    case TWTY_FRAME:
      return Fix32Text(p) + "," + Fix32Text(p + 4) + "," + Fix32Text(p + 8) + "," + Fix32Text(p + 12);
    // Only the string types get here, because FormatContainer turns away types of size 0 first.
    // The field size goes along as the limit for the text.
    default: return QuoteTwainString(reinterpret_cast<const char*>(p), ItemSize(type));
  }
}

std::string ListText(uint16_t type, const uint8_t* items, uint32_t count) {
  std::string text;
  for (uint32_t i = 0; i < count; ++i) {
    if (i) text += ",";
    text += ItemText(type, items + i * ItemSize(type));
  }
  return text;
}

}  // namespace

std::string FormatContainer(uint16_t conType, const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < 2) return "malformed";
  uint16_t type;
  std::memcpy(&type, bytes, 2);
  const size_t item = ItemSize(type);
  if (item == 0) return "malformed";
  const std::string head = " type=" + std::to_string(type);
  switch (conType) {
    // A 2-byte item thus needs 6 bytes in all, the type and a full slot, while a TWTY_FRAME needs
    // 18.
    case TWON_ONEVALUE: {
      // Items up to four bytes sit in the TW_UINT32 slot; longer ones follow the type.
      if (size < 2 + (item < 4 ? 4 : item)) return "malformed";
      return "ONEVALUE" + head + " value=" + ItemText(type, bytes + 2);
    }
    case TWON_RANGE: {
      // Each of the five values has a 4-byte slot, the last ending at byte 22. A wider item would
      // read into its neighbours and past the end.
      if (size < sizeof(TW_RANGE) || item > 4) return "malformed";
      const char* names[] = {"min", "max", "step", "default", "current"};
      std::string text = "RANGE" + head;
      for (int i = 0; i < 5; ++i) text += std::string(" ") + names[i] + "=" + ItemText(type, bytes + 2 + 4 * i);
      return text;
    }
    case TWON_ENUMERATION: {
      constexpr size_t kHeader = 14;
      if (size < kHeader) return "malformed";
      // Copied out byte by byte because offsets 2, 6 and 10 are not aligned for 32-bit reads.
      uint32_t count, current, def;
      std::memcpy(&count, bytes + 2, 4);
      std::memcpy(&current, bytes + 6, 4);
      std::memcpy(&def, bytes + 10, 4);
      // Dividing the room left avoids a product that could overflow for a huge count. With 22
      // bytes and 2-byte items, (22 - 14) / 2 allows at most 4.
      if (count > (size - kHeader) / item) return "malformed";
      return "ENUMERATION" + head + " count=" + std::to_string(count) + " current=" + std::to_string(current) +
             " default=" + std::to_string(def) + " items=" + ListText(type, bytes + kHeader, count);
    }
    case TWON_ARRAY: {
      constexpr size_t kHeader = 6;
      if (size < kHeader) return "malformed";
      uint32_t count;
      std::memcpy(&count, bytes + 2, 4);
      if (count > (size - kHeader) / item) return "malformed";
      return "ARRAY" + head + " items=" + ListText(type, bytes + kHeader, count);
    }
    default:
      return "malformed";
  }
}

bool ParseItem(uint16_t itemType, const std::string& text, uint32_t* item) {
  if (text.empty()) return false;
  char* end = nullptr;
  if (itemType == TWTY_FIX32) {
    const double v = std::strtod(text.c_str(), &end);
    // Written as a negated range so that "nan", which strtod accepts, fails too.
    if (*end != '\0' || !(v > -32768.0 && v < 32768.0)) return false;
    // Rounds to the nearest 1/65536: 1.5 becomes 98304, or 0x18000, which splits into whole 1 and
    // fraction 0x8000.
    const double scaled = std::floor(v * 65536.0 + 0.5);
    const int32_t bits = static_cast<int32_t>(scaled);
    // TW_FIX32 keeps the whole part first, then the fraction.
    const int16_t whole = static_cast<int16_t>(bits >> 16);
    const uint16_t frac = static_cast<uint16_t>(bits & 0xFFFF);
    uint8_t bytes[4];
    std::memcpy(bytes, &whole, 2);
    std::memcpy(bytes + 2, &frac, 2);
    std::memcpy(item, bytes, 4);
    return true;
  }
  if (ItemSize(itemType) == 0 || ItemSize(itemType) > 4) return false;
  // Base 0 takes the C prefixes: "0x10" is 16 and "010" is 8.
  const long long v = std::strtoll(text.c_str(), &end, 0);
  if (*end != '\0') return false;
  *item = static_cast<uint32_t>(v);
  return true;
}

}  // namespace tanzhost

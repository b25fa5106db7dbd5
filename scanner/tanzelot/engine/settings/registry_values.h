#pragma once
// Decoding of raw registry value data, kept free of Windows headers so the checks run
// natively. A value of the wrong type or size decodes as missing: the caller keeps its
// default instead of reading garbage.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tanzelot {

namespace regtype {
constexpr uint32_t kString = 1;  // REG_SZ
constexpr uint32_t kBinary = 3;  // REG_BINARY
constexpr uint32_t kDword = 4;   // REG_DWORD
}  // namespace regtype

bool DecodeDword(uint32_t type, const uint8_t* data, size_t size, int32_t* out);

// The text up to the first NUL or the end of the data (writers that stored no NUL).
bool DecodeString(uint32_t type, const uint8_t* data, size_t size, std::string* out);

// Exactly 32 bytes: four little-endian doubles, each finite.
bool DecodeBinary32(uint32_t type, const uint8_t* data, size_t size, double out[4]);

// The bytes a text is stored as: its characters and the terminating NUL.
std::string EncodeString(const std::string& text);

}  // namespace tanzelot

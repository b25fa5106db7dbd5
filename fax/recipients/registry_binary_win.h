#pragma once
// REG_BINARY values of the per-user PC-FAX key.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fax {

// `size` bytes: the value's bytes, zero-filled after them; all zero when the key or the
// value is missing or the value is longer than `size`.
std::vector<std::uint8_t> ReadRegistryBinary(HKEY root, const wchar_t* subkey, const wchar_t* name, std::size_t size);

// Creates the key when needed and writes the value as REG_BINARY; false on failure.
bool WriteRegistryBinary(HKEY root, const wchar_t* subkey, const wchar_t* name, const void* data, std::size_t size);

}  // namespace fax

#include "fax/recipients/registry_binary_win.h"

#include <algorithm>

#include "common/win/unique_handle.h"

namespace fax {

using tanz::UniqueRegistryKey;

std::vector<std::uint8_t> ReadRegistryBinary(HKEY root, const wchar_t* subkey, const wchar_t* name, std::size_t size) {
  std::vector<std::uint8_t> block(size, 0);
  UniqueRegistryKey key;
  if (RegOpenKeyExW(root, subkey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) return block;
  DWORD bytes = static_cast<DWORD>(size);
  const LONG rc = RegQueryValueExW(key.get(), name, nullptr, nullptr, block.data(), &bytes);
  // After ERROR_MORE_DATA the buffer's content is undefined: a longer value is not
  // this record, so it reads as zero like a missing one.
  if (rc != ERROR_SUCCESS) std::fill(block.begin(), block.end(), 0);
  return block;
}

bool WriteRegistryBinary(HKEY root, const wchar_t* subkey, const wchar_t* name, const void* data, std::size_t size) {
  UniqueRegistryKey key;
  if (RegCreateKeyExW(root, subkey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return RegSetValueExW(key.get(), name, 0, REG_BINARY, static_cast<const BYTE*>(data), static_cast<DWORD>(size)) ==
         ERROR_SUCCESS;
}

}  // namespace fax

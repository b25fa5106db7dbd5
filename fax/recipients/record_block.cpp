/*
 * Closes the gap of a removed record by shifting raw bytes, whatever the record type.
 */
#include "fax/recipients/record_block.h"

#include <cstring>

namespace fax {

void RemoveRecordAt(void* block, std::size_t blockBytes, std::size_t recordSize, std::size_t index) {
  if (recordSize == 0) return;
  const std::size_t records = blockBytes / recordSize;
  if (index >= records) return;
  auto* bytes = static_cast<std::uint8_t*>(block);
  const std::size_t later = (records - index - 1) * recordSize;
  // The ranges overlap once two or more records follow, which memcpy does not allow.
  std::memmove(bytes + index * recordSize, bytes + (index + 1) * recordSize, later);
  std::memset(bytes + (records - 1) * recordSize, 0, recordSize);
}

}  // namespace fax

#pragma once
// Reads a list from a call that fills a caller's buffer and reports how many entries it
// holds (EnumProcessModules and the like), growing the buffer until every entry fits.
#include <cstddef>
#include <optional>
#include <vector>

namespace tanz {

// fill(buffer, capacity, &held) writes at most capacity entries, sets held to the number
// the source holds, and returns false on failure. The list may grow between two calls
// (a module loaded meanwhile), so each retry leaves some room; after max_attempts
// without a fit the read counts as failed rather than returning a partial list.
template <typename T, typename Fill>
std::optional<std::vector<T>> ReadWholeList(Fill fill, std::size_t initial_capacity,
                                            int max_attempts = 8) {
  constexpr std::size_t kRoomToGrow = 16;
  std::vector<T> entries(initial_capacity > 0 ? initial_capacity : 1);
  for (int attempt = 0; attempt < max_attempts; ++attempt) {
    std::size_t held = 0;
    if (!fill(entries.data(), entries.size(), &held)) return std::nullopt;
    if (held <= entries.size()) {
      entries.resize(held);
      return entries;
    }
    entries.assign(held + kRoomToGrow, T{});
  }
  return std::nullopt;
}

}  // namespace tanz

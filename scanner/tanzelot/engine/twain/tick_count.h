#pragma once
#include <chrono>
#include <cstdint>

namespace tanzelot {

// Milliseconds on a monotonic clock, wrapping at 32 bits like the system tick count;
// compare two ticks by their signed difference.
inline uint32_t TickCountMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

inline int32_t TicksSince(uint32_t earlier, uint32_t now) { return static_cast<int32_t>(now - earlier); }

}  // namespace tanzelot

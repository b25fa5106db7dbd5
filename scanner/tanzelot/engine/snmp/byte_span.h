#pragma once
// A read-only view of bytes received from outside (C++17 has no std::span).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tanzelot {

struct ByteSpan {
  const uint8_t* data = nullptr;
  size_t size = 0;

  ByteSpan() = default;
  ByteSpan(const uint8_t* bytes, size_t count) : data(bytes), size(count) {}
  ByteSpan(const std::vector<uint8_t>& bytes) : data(bytes.data()), size(bytes.size()) {}  // NOLINT: views convert implicitly
};

}  // namespace tanzelot

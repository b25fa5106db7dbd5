#pragma once
// A line buffer with guard bytes on both sides and a poisoned body, so a test sees
// both writes past the end and bytes that were never written.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixel_test {

constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardBytes = 16;

class GuardedLine {
 public:
  explicit GuardedLine(size_t bytes, uint8_t poison = 0x5A)
      : bytes_(bytes), storage_(bytes + 2 * kGuardBytes, kGuard) {
    for (size_t i = 0; i < bytes; ++i) storage_[kGuardBytes + i] = poison;
  }
  explicit GuardedLine(const std::vector<uint8_t>& content) : GuardedLine(content.size()) {
    for (size_t i = 0; i < content.size(); ++i) data()[i] = content[i];
  }

  uint8_t* data() { return storage_.data() + kGuardBytes; }
  const uint8_t* data() const { return storage_.data() + kGuardBytes; }
  size_t size() const { return bytes_; }
  std::vector<uint8_t> Body() const { return {data(), data() + bytes_}; }

  bool GuardsIntact() const {
    for (size_t i = 0; i < kGuardBytes; ++i) {
      if (storage_[i] != kGuard || storage_[kGuardBytes + bytes_ + i] != kGuard) return false;
    }
    return true;
  }

 private:
  size_t bytes_;
  std::vector<uint8_t> storage_;
};

}  // namespace pixel_test

#pragma once
// Helpers for the LUT filter tests: tables with guard bytes, one-filter application,
// and the tolerance rule for references computed in higher precision.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "scanner/tanzelot/engine/filters/lut/lut_filter.h"

namespace lut_test {

constexpr uint8_t kGuard = 0xA5;
constexpr int kGuardBytes = 16;

// R, G, B tables of 256 entries, each between guard bytes.
class Tables {
 public:
  Tables() {
    for (auto& t : storage_) t.fill(kGuard);
    SetIdentity();
  }
  uint8_t* r() { return storage_[0].data() + kGuardBytes; }
  uint8_t* g() { return storage_[1].data() + kGuardBytes; }
  uint8_t* b() { return storage_[2].data() + kGuardBytes; }
  uint8_t* table(int c) { return storage_[c].data() + kGuardBytes; }
  void SetIdentity() {
    for (int c = 0; c < 3; ++c) {
      for (int i = 0; i < 256; ++i) table(c)[i] = static_cast<uint8_t>(i);
    }
  }
  void Fill(uint8_t value) {
    for (int c = 0; c < 3; ++c) std::memset(table(c), value, 256);
  }
  tanzelot::LutSet Set(int32_t imageBits = 24) {
    tanzelot::LutSet set;
    set.imageBits = imageBits;
    set.r = r();
    set.g = g();
    set.b = b();
    return set;
  }
  bool GuardsIntact() const {
    for (const auto& t : storage_) {
      for (int i = 0; i < kGuardBytes; ++i) {
        if (t[i] != kGuard || t[kGuardBytes + 256 + i] != kGuard) return false;
      }
    }
    return true;
  }
  bool Equals(const Tables& other) const { return storage_ == other.storage_; }

 private:
  std::array<std::array<uint8_t, 256 + 2 * kGuardBytes>, 3> storage_;
};

using Constructor = int32_t (*)(tanzelot::LutFilter*);

inline std::unique_ptr<tanzelot::LutFilter> MakeFilter(Constructor construct) {
  auto filter = std::make_unique<tanzelot::LutFilter>();
  EXPECT_EQ(construct(filter.get()), tanzelot::lut_status::kOk);
  return filter;
}

inline int32_t ApplyOnce(tanzelot::LutFilter* filter, Tables* tables, int32_t imageBits = 24) {
  tanzelot::LutSet set = tables->Set(imageBits);
  return filter->apply(filter, &set);
}

// trunc(reference) is trustworthy unless the reference lies within eps of an integer,
// where the last bits of the arithmetic decide; such entries are skipped.
inline bool NearInteger(long double value, long double eps = 1e-7L) {
  return std::fabs(value - std::nearbyint(value)) < eps;
}

inline uint8_t TruncClamp(long double value) {
  if (!(value > 0)) return 0;
  if (value >= 255) return 255;
  return static_cast<uint8_t>(value);
}

}  // namespace lut_test

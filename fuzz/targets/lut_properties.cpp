// Random property keys, sizes and values through the LUT filter setters and getters,
// random tone curve points, then the chain over guarded tables and a guarded line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "scanner/tanzelot/engine/filters/lut/auto_levels.h"
#include "scanner/tanzelot/engine/filters/lut/brightness_contrast_filter.h"
#include "scanner/tanzelot/engine/filters/lut/color_balance_filter.h"
#include "scanner/tanzelot/engine/filters/lut/levels_filter.h"
#include "scanner/tanzelot/engine/filters/lut/lut_filter.h"
#include "scanner/tanzelot/engine/filters/lut/lut_line.h"
#include "scanner/tanzelot/engine/filters/lut/tone_curve_filter.h"

namespace {

using namespace tanzelot;

// Turns one fuzz input into calls on the LUT filters and checks what comes back. A small reader
// hands out the bytes in order, so each choice depends on how many bytes the earlier steps took;
// once they run out it gives zeros and the later steps still run. The entry point builds a chain
// of up to five filters, mutates each through the property calls, applies the chain to guarded
// tables and uses those tables on one line. Curve building and auto levels follow, apart from the
// chain.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return size_ ? (--size_, *data_++) : 0; }
  void Bytes(void* out, size_t n) {
    auto* o = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < n; ++i) o[i] = Byte();
  }
  template <typename T>
  T Take() {
    // The bytes are copied in raw, so T must be trivially copyable, and a float or double may turn
    // out NaN or infinite.
    T value;
    Bytes(&value, sizeof value);
    return value;
  }
  bool Empty() const { return size_ == 0; }

 private:
  const uint8_t* data_;
  size_t size_;
};

constexpr int32_t kKeys[] = {
    lut_key::kCurV, lut_key::kCurS, lut_key::kCuP1, lut_key::kCuP2, lut_key::kCuP3,
    lut_key::kCuP4, lut_key::kCuP5, lut_key::kCbsR, lut_key::kCbsG, lut_key::kCbsB,
    lut_key::kCbmR, lut_key::kCbmG, lut_key::kCbmB, lut_key::kCbhR, lut_key::kCbhG,
    lut_key::kCbhB, lut_key::kCbsT, lut_key::kIMin, lut_key::kIMid, lut_key::kIMax,
    lut_key::kOMin, lut_key::kOMax, lut_key::kBriT, lut_key::kConT,
};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

constexpr uint8_t kGuard = 0xA5;

int32_t Key(Input& in) {
  const uint8_t pick = in.Byte();
  // The 240 picks below 0xF0 spread evenly over the 24 keys, ten each; the other 16 take a raw
  // 32-bit key, which can be one that no filter knows.
  if (pick < 0xF0) return kKeys[pick % kKeyCount];
  return in.Take<int32_t>();
}

// Small values near the ranges the filters check, or any bits at all.
int32_t IntValue(Input& in) {
  const uint8_t pick = in.Byte();
  // Results run from -128 to 379 (127 + 63 * 4), which covers 0 to 255 and overshoots it on both
  // sides.
  if (pick < 0xC0) return static_cast<int32_t>(in.Byte()) - 128 + (pick & 0x3F) * 4;
  return in.Take<int32_t>();
}

void Check(bool ok) {
  if (!ok) std::abort();
}

void GuardedGet(LutFilter* filter, Input& in) {
  uint8_t buffer[32];
  std::memset(buffer, kGuard, sizeof buffer);
  const int32_t key = Key(in);
  // Sizes run from -4 to 15. The value starts at offset 8, so even the largest ends at byte 23 and
  // fits the buffer.
  const int32_t size = static_cast<int32_t>(in.Byte() % 20) - 4;
  const int32_t result = GetFilterProperty(filter, key, size, buffer + 8);
  // A refused read must write nothing, so the guard check then starts at offset 8 itself; a
  // successful read of 4 bytes moves the start to 12.
  const int written = result == lut_status::kOk ? size : 0;
  Check(result != lut_status::kOk || size == 4 || size == 8);
  for (int i = 0; i < 8; ++i) Check(buffer[i] == kGuard);
  for (int i = 8 + written; i < 32; ++i) Check(buffer[i] == kGuard);
}

void Mutate(LutFilter* filter, Input& in) {
  const int ops = in.Byte() % 24;
  for (int op = 0; op < ops && !in.Empty(); ++op) {
    switch (in.Byte() % 7) {
      case 0: {
        uint8_t value[16];
        in.Bytes(value, sizeof value);
        // The size runs from -4 to 16 and so never exceeds the 16 bytes of the value, which the
        // setter may read in full.
        const int32_t size = static_cast<int32_t>(in.Byte() % 21) - 4;
        SetFilterProperty(filter, Key(in), size, value);
        break;
      }
      case 1:
        SetIntProperty(filter, Key(in), IntValue(in));
        break;
      case 2: {
        const uint8_t pick = in.Byte();
        const double value = pick < 0x80 ? (pick % 100) / 10.0 + in.Byte() / 1000.0
                                         : in.Take<double>();
        SetDoubleProperty(filter, Key(in), value);
        break;
      }
      case 3: {
        const int32_t key = lut_key::kCurvePoints[in.Byte() % kCurvePointCount];
        const uint8_t pick = in.Byte();
        const float x = pick < 0xC0 ? in.Byte() + in.Byte() / 256.0f : in.Take<float>();
        const float y = pick < 0xC0 ? in.Byte() + in.Byte() / 256.0f : in.Take<float>();
        SetPointProperty(filter, key, x, y);
        break;
      }
      case 4:
        GuardedGet(filter, in);
        break;
      case 5: {
        // Keys are not matched to the getter's type, so an integer read of a point key is tried
        // too. The results are not examined.
        int32_t i = 0;
        double d = 0;
        FilterPoint p{};
        GetIntProperty(filter, Key(in), &i);
        GetDoubleProperty(filter, Key(in), &d);
        GetPointProperty(filter, Key(in), &p);
        break;
      }
      case 6:
        SetLevelsGamma(filter, in.Byte() / 25.0);
        break;
    }
  }
}

void RandomCurve(Input& in) {
  FilterPoint points[kCurvePointCount];
  for (FilterPoint& p : points) {
    const uint8_t pick = in.Byte();
    // Bits of pick add quarter steps: pick 6 adds 0.5 to x and 0.25 to y. The points are not
    // sorted and may coincide, so the builder has to cope with every order.
    p.x = pick < 0xE0 ? in.Byte() + (pick & 3) / 4.0f : in.Take<float>();
    p.y = pick < 0xE0 ? in.Byte() + (pick & 12) / 16.0f : in.Take<float>();
  }
  uint8_t curve[256 + 32];
  std::memset(curve, kGuard, sizeof curve);
  const int32_t style = static_cast<int32_t>(in.Byte() % 6) - 1;
  BuildToneCurve(style, IntValue(in), points, curve + 16);
  for (int i = 0; i < 16; ++i) Check(curve[i] == kGuard && curve[256 + 16 + i] == kGuard);
}

void RandomCurveHelpers(Input& in) {
  uint8_t curve[256 + 32];
  std::memset(curve, kGuard, sizeof curve);
  BuildContrastCurve(in.Take<int32_t>(), curve + 16);
  // Braces evaluate these reads from left to right, so an input gives the same levels with every
  // compiler. The second value spans 0 to 12.75.
  LevelsValues levels{IntValue(in), in.Byte() / 20.0, IntValue(in), IntValue(in), IntValue(in)};
  BuildLevelsCurve(levels, curve + 16);
  const double middle = ColorBalanceMiddle(static_cast<BalanceRange>(in.Byte() % 3),
                                           in.Take<int32_t>());
  Check(middle >= 0.0 && middle <= 254.0);
  for (int i = 0; i < 16; ++i) Check(curve[i] == kGuard && curve[256 + 16 + i] == kGuard);
}

void RandomLine(Input& in, const uint8_t* r, const uint8_t* g, const uint8_t* b) {
  static const int32_t kBits[] = {1, 8, 16, 24, 48, 0, -1};
  const int32_t bits = kBits[in.Byte() % 7];
  // Widths run from -4 to 65. At 6 bytes a pixel, 65 pixels take 390 of the 420 bytes between the
  // guards.
  const int32_t width = static_cast<int32_t>(in.Byte() % 70) - 4;
  uint8_t line[70 * 6 + 32];
  std::memset(line, kGuard, sizeof line);
  // The bytes the call may change: 10 pixels take 30 bytes at 24 bits, 10 at 8 bits and 2 at 1
  // bit. For the other depths, or a width of 0 or less, the whole line must stay untouched.
  const size_t used = width <= 0 ? 0 : bits == 24 ? 3 * static_cast<size_t>(width)
                                     : bits == 8  ? static_cast<size_t>(width)
                                     : bits == 1  ? (static_cast<size_t>(width) + 7) / 8
                                                  : 0;
  ApplyLutToLine(bits, width, line + 16, r, g, b);
  for (size_t i = 16 + used; i < sizeof line; ++i) Check(line[i] == kGuard);
  for (int i = 0; i < 16; ++i) Check(line[i] == kGuard);
}

void RandomAutoLevels(Input& in) {
  uint8_t pixels[600];
  in.Bytes(pixels, 64);
  for (size_t i = 64; i < sizeof pixels; ++i) pixels[i] = static_cast<uint8_t>(i * 31);
  AutoLevelsRecord r{};
  r.width = static_cast<int32_t>(in.Byte() % 40) - 2;
  r.bytesPerLine = static_cast<int32_t>(in.Byte() % 130) - 2;
  r.height = static_cast<int32_t>(in.Byte() % 10) - 1;
  r.lines = static_cast<int32_t>(in.Byte() % 10) - 1;
  r.compute = in.Byte() & 1;
  r.bits = in.Byte() % 2 ? 24 : static_cast<int32_t>(in.Byte() % 50);
  // Only hand over as many lines as the buffer holds.
  if (r.bytesPerLine > 0 && r.lines > 0 &&
      static_cast<size_t>(r.bytesPerLine) * static_cast<size_t>(r.lines) > sizeof pixels) {
    // For example, 127 bytes by 5 lines is 635 and skips the call, while 75 by 8 is exactly 600
    // and goes on. Zero and negative sizes go on too.
    return;
  }
  LevelsHistogram histogram;
  const int32_t status = ComputeAutoLevels(&histogram, &r, pixels);
  if (status == lut_status::kOk && r.compute) {
    // Each range is checked on its own, and only after a successful call with compute set; black
    // is not compared with white.
    Check(r.black >= 0 && r.black <= 247);
    Check(r.white >= 8 && r.white <= 255);
    Check(r.gamma >= 0.1 && r.gamma <= 9.99);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Constructor = int32_t (*)(LutFilter*);
  static const Constructor kConstructors[] = {CreateCurveFilter, CreateColorBalanceFilter,
                                              CreateLevelsFilter,
                                              CreateBrightnessContrastFilter};
  Input in(data, size);
  std::unique_ptr<LutFilterChain> chain;
  if (CreateFilterChain(&chain) != lut_status::kOk) return 0;
  const int filters = in.Byte() % 6;
  for (int k = 0; k < filters; ++k) {
    auto filter = std::make_unique<LutFilter>();
    kConstructors[in.Byte() % 4](filter.get());
    Mutate(filter.get(), in);
    AppendFilter(chain.get(), std::move(filter));
  }

  // Filled with the guard value throughout, not just at the edges, so RandomLine reads initialised
  // tables even when the chain is refused below.
  uint8_t tables[4][256 + 32];
  std::memset(tables, kGuard, sizeof tables);
  LutSet set;
  set.imageBits = static_cast<int32_t>(in.Byte() % 50);
  set.r = tables[0] + 16;
  set.g = tables[1] + 16;
  set.b = tables[2] + 16;
  set.exportFlag = in.Byte() & 1;
  set.exportTable = tables[3] + 16;
  if (ApplyFilterChain(chain.get(), &set) == lut_status::kOk) {
    // A second application starts again from the identity and must agree.
    uint8_t first[3][256];
    std::memcpy(first[0], set.r, 256);
    std::memcpy(first[1], set.g, 256);
    std::memcpy(first[2], set.b, 256);
    // Without a fresh start the mapping would be applied twice: a curve taking 10 to 20 and 20 to
    // 40 would leave 40 at index 10.
    ApplyFilterChain(chain.get(), &set);
    Check(std::memcmp(first[0], set.r, 256) == 0);
    Check(std::memcmp(first[1], set.g, 256) == 0);
    Check(std::memcmp(first[2], set.b, 256) == 0);
  }
  for (const auto& table : tables) {
    for (int i = 0; i < 16; ++i) Check(table[i] == kGuard && table[256 + 16 + i] == kGuard);
  }
  RandomLine(in, set.r, set.g, set.b);
  RandomCurve(in);
  RandomCurveHelpers(in);
  RandomAutoLevels(in);
  FreeFilterChain(&chain);
  return 0;
}

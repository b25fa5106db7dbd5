#include "scanner/tanzelot/engine/filters/pixel/hsl_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "scanner/tanzelot/engine/filters/pixel/filter_status.h"

// All arithmetic here is in double: the lightness table depends on it (100 x 2.55 lies
// just below 255, so lightness 100 maps 0 to 254, where single precision gives 255).

namespace tanzelot {
namespace {

int ValidateParams(const HslFilterParams& p) {
  if (p.hue == 0 && p.saturation == 0 && p.lightness == 0) return filter_status::kOutOfRange;
  if (p.hue < -180 || p.hue > 180) return filter_status::kOutOfRange;
  if (p.saturation < -100 || p.saturation > 100) return filter_status::kOutOfRange;
  if (p.lightness < -100 || p.lightness > 100) return filter_status::kOutOfRange;
  if (p.bits != 24) return filter_status::kOutOfRange;
  if (p.pixelsPerLine < 1 || p.lines < 1 || p.bytesPerLine < 1) {
    return filter_status::kOutOfRange;
  }
  if (int64_t{p.pixelsPerLine} * 3 > p.bytesPerLine) return filter_status::kOutOfRange;
  return filter_status::kOk;
}

uint8_t ClampToByte(int32_t v) {
  return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

void BuildLightnessTable(int32_t lightness, std::array<uint8_t, 256>* table) {
  for (int32_t i = 0; i < 256; ++i) {
    double v = i;
    if (lightness < 0) {
      v = (255.0 - std::abs(lightness) * 2.55) / 255.0 * i;
    } else if (lightness > 0) {
      const double f = lightness * 2.55;
      v = f + i * ((255.0 - f) / 255.0);
    }
    (*table)[static_cast<size_t>(i)] = ClampToByte(static_cast<int32_t>(v));
  }
}

struct Rgb {
  int32_t r, g, b;
};

// The HLS lightness (max + min) * 0.5 / 255 for every sum of two byte channels: the
// same double expression evaluated once per process instead of a division per colour.
class HlsLightnessOfSum {
 public:
  HlsLightnessOfSum() {
    for (int32_t sum = 0; sum < kSums; ++sum) lightness_[sum] = sum * 0.5 / 255;
  }
  // 0 <= sum <= 510
  double Of(int32_t sum) const { return lightness_[sum]; }

 private:
  static constexpr int32_t kSums = 511;
  double lightness_[kSums] = {};
};

const HlsLightnessOfSum& LightnessOfSum() {
  static const HlsLightnessOfSum table;
  return table;
}

// Scales the HLS saturation by k (clipped at 1) and converts back; the results are
// truncated to whole channel values. Channels are bytes.
Rgb Saturate(const Rgb& in, double k, const HlsLightnessOfSum& lightnessOfSum) {
  const int32_t max = std::max({in.r, in.g, in.b});
  const int32_t min = std::min({in.r, in.g, in.b});
  const double l = lightnessOfSum.Of(max + min);
  double s = 0;
  double h = 0;
  if (max != min) {
    const int32_t d = max - min;
    s = l < 0.5 ? static_cast<double>(d) / (max + min)
                : static_cast<double>(d) / (510 - max - min);
    if (in.r == max) {
      h = static_cast<double>(in.g - in.b) / d;
    } else if (in.g == max) {
      h = 2 + static_cast<double>(in.b - in.r) / d;
    } else {
      h = 4 + static_cast<double>(in.r - in.g) / d;
    }
    if (h < 0) h += 6;
    if (h >= 6) h -= 6;
  }
  s = s * k;
  if (s > 1) s = 1;
  if (s == 0) {
    const int32_t grey = static_cast<int32_t>(l * 255);
    return {grey, grey, grey};
  }
  const double m2 = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const double m1 = 2 * l - m2;
  return {static_cast<int32_t>(255 * HlsChannelValue(m1, m2, h + 2)),
          static_cast<int32_t>(255 * HlsChannelValue(m1, m2, h)),
          static_cast<int32_t>(255 * HlsChannelValue(m1, m2, h - 2))};
}

struct RgbReal {
  double r, g, b;
};

// The angle within a sextant, (middle - min) / ((max - min) / 60) truncated, for every
// pair of channel differences: the same double expression evaluated once per process
// instead of a division per pixel.
class SextantAngles {
 public:
  SextantAngles() {
    for (int32_t d = 1; d < 256; ++d) {
      const double step = d / 60.0;
      step_[d] = step;
      for (int32_t n = 0; n <= d; ++n) angle_[d][n] = static_cast<uint8_t>(static_cast<int32_t>(n / step));
    }
  }
  // d / 60.0, the change of the middle channel per degree; d = max - min >= 0.
  double Step(int32_t d) const {
    if (d < 256) return step_[d];
    return d / 60.0;
  }
  // n = middle - min, d = max - min, 0 <= n <= d, d >= 1; step = d / 60.0.
  int32_t Of(int32_t n, int32_t d, double step) const {
    if (d < 256) return angle_[d][n];
    return static_cast<int32_t>(n / step);  // never for byte channels; kept exact anyway
  }

 private:
  uint8_t angle_[256][256] = {};
  double step_[256] = {};  // step_[0] stays 0.0, as 0 / 60.0
};

const SextantAngles& Angles() {
  static const SextantAngles angles;
  return angles;
}

// Turns the colour by `hue` degrees on the hexagon: the largest and smallest channel
// keep their values, the target sextant decides which channel holds which, and the
// middle channel follows the angle in steps of (max - min) / 60.
RgbReal RotateHue(const Rgb& in, int32_t hue, const SextantAngles& angles) {
  const int32_t r = in.r, g = in.g, b = in.b;
  const int32_t max = std::max({r, g, b});
  const int32_t min = std::min({r, g, b});
  const RgbReal unchanged{static_cast<double>(r), static_cast<double>(g),
                          static_cast<double>(b)};
  const int32_t d = max - min;
  const double step = angles.Step(d);

  int32_t sextant = 0;
  int32_t angle = 0;
  if (r > g && r > b && g >= b) {
    sextant = 0;
    angle = angles.Of(g - b, d, step);
  } else if (g >= r && g > b && r > b) {
    sextant = 1;
    angle = 60 + angles.Of(g - r, d, step);
  } else if (g > r && g > b && b >= r) {
    sextant = 2;
    angle = 120 + angles.Of(b - r, d, step);
  } else if (b > r && b >= g && g > r) {
    sextant = 3;
    angle = 180 + angles.Of(b - g, d, step);
  } else if (b > r && b > g && r >= g) {
    sextant = 4;
    angle = 240 + angles.Of(r - g, d, step);
  } else if (r > g && r >= b && b > g) {
    sextant = 5;
    angle = 300 + angles.Of(r - b, d, step);
  } else {
    return unchanged;  // grey
  }

  int32_t turned = angle + hue;
  if (turned < 0) turned += 360;
  if (turned > 360) turned -= 360;
  const int32_t target = HueSextant(turned);
  const bool rising = target % 2 == 0;  // the middle channel grows with the angle

  double middle = 0;
  if (target == sextant) {
    const int32_t oldMiddle = r + g + b - max - min;
    const double shift = (turned - angle) * step;
    middle = rising ? oldMiddle + shift : oldMiddle - shift;
  } else {
    const double offset = (turned - 60 * target) * step;
    middle = rising ? min + offset : max - offset;
  }

  const double hi = max, lo = min;
  switch (target) {
    case 0: return {hi, middle, lo};
    case 1: return {middle, hi, lo};
    case 2: return {lo, hi, middle};
    case 3: return {lo, middle, hi};
    case 4: return {middle, lo, hi};
    default: return {hi, lo, middle};
  }
}

uint8_t FinishChannel(double v, const std::array<uint8_t, 256>& lightness) {
  // The conversion truncates, so trunc() first would change nothing: |v| below 256
  // truncates to at most 255, and from 256 on the value is clamped.
  const double magnitude = std::fabs(v);
  const int32_t clamped = magnitude >= 256 ? 255 : static_cast<int32_t>(magnitude);
  return lightness[static_cast<size_t>(clamped)];
}

// The whole adjustment of one pixel: saturation, then hue, then the lightness table.
uint32_t AdjustPixel(const HslFilter& filter, const SextantAngles& angles, const HlsLightnessOfSum& lightnessOfSum,
                     double k, uint8_t r, uint8_t g, uint8_t b) {
  const HslFilterParams& p = filter.params;
  Rgb rgb{r, g, b};
  if (p.saturation != 0) rgb = Saturate(rgb, k, lightnessOfSum);
  RgbReal out{static_cast<double>(rgb.r), static_cast<double>(rgb.g), static_cast<double>(rgb.b)};
  if (p.hue != 0) out = RotateHue(rgb, p.hue, angles);
  return uint32_t{FinishChannel(out.r, filter.lightness)} | uint32_t{FinishChannel(out.g, filter.lightness)} << 8 |
         uint32_t{FinishChannel(out.b, filter.lightness)} << 16;
}

// 64 Ki slots (512 KiB) hold the colours of a stretch of lines of a page: on an A4 page
// reduced to 50 % the whole scan chain ran at 0.6 of its rate with 16 Ki slots and
// gained nothing more with 256 Ki. A small image (a swatch) gets a small cache.
constexpr uint32_t kMaxCacheBits = 16;
constexpr uint32_t kMinCacheBits = 6;
constexpr uint64_t kEmptySlot = ~uint64_t{0};  // its key has bits no colour has

uint32_t CacheBitsFor(const HslFilterParams& p) {
  const int64_t pixels = int64_t{p.pixelsPerLine} * p.lines;
  uint32_t bits = kMinCacheBits;
  while (bits < kMaxCacheBits && (int64_t{1} << bits) < pixels) ++bits;
  return bits;
}

}  // namespace

int32_t HueSextant(int32_t angle) {
  if (angle < 60) return 0;
  if (angle < 120) return 1;
  if (angle < 180) return 2;
  if (angle < 240) return 3;
  if (angle < 300) return 4;
  return 5;
}

int32_t HueSextantOfMagnitude(int32_t angle) {
  // INT32_MIN has no magnitude in int32; it is far beyond 300 either way.
  if (angle == INT32_MIN) return 5;
  return HueSextant(angle < 0 ? -angle : angle);
}

double HlsChannelValue(double m1, double m2, double h) {
  if (h >= 6) h -= 6;
  if (h < 0) h += 6;
  if (h < 1) return m1 + h * (m2 - m1);
  if (h < 3) return m2;
  if (h < 4) return m1 + (m2 - m1) * (4 - h);
  return m1;
}

int CreateHslFilter(const HslFilterParams& params, HslFilterHandle* out) {
  if (out == nullptr) return filter_status::kBadArgument;
  const int valid = ValidateParams(params);
  if (valid != filter_status::kOk) return valid;
  HslFilterHandle filter(new (std::nothrow) HslFilter);
  if (!filter) return filter_status::kNoMemory;
  filter->params = params;
  BuildLightnessTable(params.lightness, &filter->lightness);
  const uint32_t cacheBits = CacheBitsFor(params);
  const size_t slots = size_t{1} << cacheBits;
  filter->cache.reset(new (std::nothrow) uint64_t[slots]);
  if (!filter->cache) return filter_status::kNoMemory;
  std::fill_n(filter->cache.get(), slots, kEmptySlot);
  filter->cacheShift = 32 - cacheBits;
  *out = std::move(filter);
  return filter_status::kOk;
}

int ApplyHslFilter(const HslFilter* filter, uint8_t* line) {
  if (filter == nullptr || line == nullptr) return filter_status::kBadArgument;
  const HslFilterParams& p = filter->params;
  const int valid = ValidateParams(p);
  if (valid != filter_status::kOk) return valid;

  if (!filter->cache) return filter_status::kBadArgument;

  const double k = p.saturation / 100.0 + 1;
  const SextantAngles& angles = Angles();
  const HlsLightnessOfSum& lightnessOfSum = LightnessOfSum();
  uint64_t* const cache = filter->cache.get();
  const uint32_t shift = filter->cacheShift;
  const size_t bytes = static_cast<size_t>(p.pixelsPerLine) * 3;
  for (size_t i = 0; i < bytes; i += 3) {
    uint8_t* px = line + i;
    const uint32_t key = uint32_t{px[0]} | uint32_t{px[1]} << 8 | uint32_t{px[2]} << 16;
    uint64_t& slot = cache[(key * 0x9E3779B1u) >> shift];
    if (static_cast<uint32_t>(slot) != key) {
      slot = key | uint64_t{AdjustPixel(*filter, angles, lightnessOfSum, k, px[0], px[1], px[2])} << 32;
    }
    const uint32_t adjusted = static_cast<uint32_t>(slot >> 32);
    px[0] = static_cast<uint8_t>(adjusted);
    px[1] = static_cast<uint8_t>(adjusted >> 8);
    px[2] = static_cast<uint8_t>(adjusted >> 16);
  }
  return filter_status::kOk;
}

void FreeHslFilter(HslFilterHandle* filter) {
  if (filter != nullptr) filter->reset();
}

}  // namespace tanzelot

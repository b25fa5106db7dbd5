/*
 * Checks the in-place HSL line filter against hand-worked pixels and against a second
 * implementation of the same rules. Apply creates a filter, runs it over a guarded copy of the
 * input and returns the changed line. RefImage does the same job through RefPixel, which adjusts
 * saturation, then hue, then looks each channel up in the RefLightness table. Results are compared
 * byte for byte, so the order of the steps and each truncation count. Other tests cover refused
 * arguments, one filter used for many lines, two filters side by side, and the sextant and channel
 * helpers.
 */
#include "scanner/tanzelot/engine/filters/pixel/hsl_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "tests/native/filters_pixel/guarded_line.h"

namespace {

using pixel_test::GuardedLine;
using tanzelot::HslFilterHandle;
using tanzelot::HslFilterParams;

using Pixels = std::vector<uint8_t>;

// The line length is exactly three bytes a pixel, without padding, so a write past the last pixel
// lands in the guard bytes of a GuardedLine.
HslFilterParams Params(int32_t hue, int32_t saturation, int32_t lightness, int32_t pixels) {
  return {hue, saturation, lightness, 24, pixels, 1, pixels * 3};
}

Pixels Apply(int32_t hue, int32_t saturation, int32_t lightness, const Pixels& in) {
  const int32_t pixels = static_cast<int32_t>(in.size() / 3);
  HslFilterHandle filter;
  EXPECT_EQ(tanzelot::CreateHslFilter(Params(hue, saturation, lightness, pixels), &filter), 0);
  // EXPECT_EQ lets the test go on after a failed creation, so the empty result keeps a null filter
  // from being applied and makes the caller's comparison fail too.
  if (!filter) return {};
  GuardedLine line(in);
  EXPECT_EQ(tanzelot::ApplyHslFilter(filter.get(), line.data()), 0);
  EXPECT_TRUE(line.GuardsIntact());
  return line.Body();
}

// ---- Independent reference: the rules as stated, in double, over a whole image. ----

std::array<int, 256> RefLightness(int lightness) {
  // At 0 neither branch runs and the table is the identity. Negative settings scale towards black:
  // at -50 the factor is about 0.5 and 200 becomes 100. Positive ones lift the floor and squeeze
  // the rest above it: at 50, 0 becomes 127. Fractions are cut off, not rounded.
  std::array<int, 256> table{};
  for (int i = 0; i < 256; ++i) {
    double v = i;
    if (lightness < 0) v = (255 - std::abs(lightness) * 2.55) / 255 * i;
    if (lightness > 0) {
      const double f = lightness * 2.55;
      v = f + i * ((255 - f) / 255);
    }
    table[i] = std::min(255, static_cast<int>(v));
  }
  return table;
}

double RefHls(double m1, double m2, double h) {
  // Here h counts sextants, not degrees. Callers pass a hue in 0..6 shifted by at most 2 either
  // way, so a single wrap brings it back into range.
  if (h >= 6) h -= 6;
  if (h < 0) h += 6;
  if (h < 1) return m1 + h * (m2 - m1);
  if (h < 3) return m2;
  if (h < 4) return m1 + (m2 - m1) * (4 - h);
  return m1;
}

// Channel indices (max, middle, min) of each sextant; even sextants have a rising
// middle channel.
constexpr int kOrder[6][3] = {{0, 1, 2}, {1, 0, 2}, {1, 2, 0}, {2, 1, 0}, {2, 0, 1}, {0, 2, 1}};

void RefPixel(uint8_t* px, int hue, int saturation, const std::array<int, 256>& lightness) {
  double c[3] = {double(px[0]), double(px[1]), double(px[2])};
  // Zero skips the whole step instead of converting there and back, so the trip through doubles
  // cannot shift a channel by one.
  if (saturation != 0) {
    const double mx = std::max({c[0], c[1], c[2]});
    const double mn = std::min({c[0], c[1], c[2]});
    const double l = (mx + mn) * 0.5 / 255;
    double s = 0, h = 0;
    if (mx != mn) {
      const double d = mx - mn;
      s = l < 0.5 ? d / (mx + mn) : d / (510 - mx - mn);
      // The order of these tests settles ties for the maximum: red wins over green, and green over
      // blue. The division needs mx != mn, which the enclosing test ensures.
      if (c[0] == mx) h = (c[1] - c[2]) / d;
      else if (c[1] == mx) h = 2 + (c[2] - c[0]) / d;
      else h = 4 + (c[0] - c[1]) / d;
      if (h < 0) h += 6;
      if (h >= 6) h -= 6;
    }
    // -100 gives the factor 0, which leads to the grey branch; 100 doubles s, which is then capped
    // at 1. A grey pixel has s = 0 and stays grey at any setting.
    s *= saturation / 100.0 + 1;
    if (s > 1) s = 1;
    if (s == 0) {
      c[0] = c[1] = c[2] = std::trunc(l * 255);
    } else {
      const double m2 = l < 0.5 ? l * (1 + s) : l + s - l * s;
      const double m1 = 2 * l - m2;
      // Truncating here, before the hue step, matters: the sextant and angle below are worked out
      // from whole channel values, not from fractions.
      c[0] = std::trunc(255 * RefHls(m1, m2, h + 2));
      c[1] = std::trunc(255 * RefHls(m1, m2, h));
      c[2] = std::trunc(255 * RefHls(m1, m2, h - 2));
    }
  }
  if (hue != 0) {
    int from = -1;
    for (int f = 0; f < 6 && from < 0; ++f) {
      const double hi = c[kOrder[f][0]], mid = c[kOrder[f][1]], lo = c[kOrder[f][2]];
      const bool even = f % 2 == 0;
      // The strict comparison sits on a different side in even and odd rows, so a pixel with two
      // equal channels matches one row only: (255, 0, 0) is sextant 0, (255, 255, 0) is sextant 1.
      // Greys match none, leave from at -1 and skip the turn.
      if (even ? (hi > mid && mid >= lo && hi > lo) : (hi >= mid && mid > lo)) from = f;
    }
    if (from >= 0) {
      const double hi = c[kOrder[from][0]], mid = c[kOrder[from][1]], lo = c[kOrder[from][2]];
      const double step = (hi - lo) / 60;
      const double span = from % 2 == 0 ? mid - lo : hi - mid;
      // Within the sextant the angle is cut to whole degrees. For (255, 128, 0) a step is 4.25 and
      // 128 / 4.25 = 30.1, so k is 30.
      const int k = 60 * from + static_cast<int>(span / step);
      int n = k + hue;
      if (n < 0) n += 360;
      // Exactly 360 is left as it is. Dividing by 60 would then give 6, past the end of kOrder, so
      // min holds it in sextant 5, where the middle channel comes out equal to lo, the same colour
      // as angle 0.
      if (n > 360) n -= 360;
      const int to = std::min(5, n / 60);
      double newMid;
      if (to == from) {
        // Staying in the sextant moves the existing middle value, which keeps the part of a degree
        // lost in k. Entering another one rebuilds the value from that sextant's start, so the
        // lost part does not carry over.
        newMid = to % 2 == 0 ? mid + (n - k) * step : mid - (n - k) * step;
      } else {
        newMid = to % 2 == 0 ? lo + (n - 60 * to) * step : hi - (n - 60 * to) * step;
      }
      c[kOrder[to][0]] = hi;
      c[kOrder[to][1]] = newMid;
      c[kOrder[to][2]] = lo;
    }
  }
  for (int i = 0; i < 3; ++i) {
    const int v = std::min(255, static_cast<int>(std::fabs(c[i])));
    px[i] = static_cast<uint8_t>(lightness[v]);
  }
}

// The image is taken by value, so the caller's pixels remain available as input for the real
// filter. Its size must be a multiple of 3, since RefPixel reads and writes three bytes at a time.
Pixels RefImage(int hue, int saturation, int lightness, Pixels image) {
  const std::array<int, 256> table = RefLightness(lightness);
  for (size_t i = 0; i < image.size(); i += 3) RefPixel(&image[i], hue, saturation, table);
  return image;
}

// ---- Creation ----

TEST(HslFilter, CreateRefusesBadParameters) {
  struct Case {
    const char* what;
    HslFilterParams p;
  } const kCases[] = {
      {"nothing to do", {0, 0, 0, 24, 4, 1, 12}},
      {"hue 181", {181, 0, 0, 24, 4, 1, 12}},
      {"hue -181", {-181, 0, 0, 24, 4, 1, 12}},
      {"saturation 101", {0, 101, 0, 24, 4, 1, 12}},
      {"saturation -101", {0, -101, 0, 24, 4, 1, 12}},
      {"lightness 101", {0, 0, 101, 24, 4, 1, 12}},
      {"lightness -101", {10, 0, -101, 24, 4, 1, 12}},
      {"bits 8", {10, 0, 0, 8, 4, 1, 12}},
      {"bits 48", {10, 0, 0, 48, 4, 1, 24}},
      {"no pixels", {10, 0, 0, 24, 0, 1, 12}},
      {"no lines", {10, 0, 0, 24, 4, 0, 12}},
      {"no bytes", {10, 0, 0, 24, 4, 1, 0}},
      {"negative pixels", {10, 0, 0, 24, -4, 1, 12}},
      {"negative lines", {10, 0, 0, 24, 4, -1, 12}},
      // the pixels must fit the line
      {"line one byte short", {10, 0, 0, 24, 4, 1, 11}},
      {"line sized for 8 bits", {10, 0, 0, 24, 4, 1, 4}},
      {"pixel bytes overflow int32", {10, 0, 0, 24, 0x7FFFFFFF, 1, 0x7FFFFFFF}},
  };
  // Rows about size or depth set hue to 10, so they are not refused for having nothing to do. The
  // 48-bit row has a line long enough for its depth. In the overflow row, 0x7FFFFFFF x 3 wraps in
  // 32 bits to 0x7FFFFFFD, which would seem to fit the line.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    HslFilterHandle filter;
    EXPECT_EQ(tanzelot::CreateHslFilter(c.p, &filter), 3);
    EXPECT_EQ(filter, nullptr);
  }
  EXPECT_EQ(tanzelot::CreateHslFilter(Params(10, 0, 0, 4), nullptr), 2);
}

TEST(HslFilter, CreateAcceptsRangeEnds) {
  const HslFilterParams kCases[] = {
      {180, 0, 0, 24, 4, 1, 12},   {-180, 0, 0, 24, 4, 1, 12}, {0, 100, 0, 24, 4, 1, 12},
      {0, -100, 0, 24, 4, 1, 12},  {0, 0, 100, 24, 4, 1, 12},  {0, 0, -100, 24, 4, 1, 12},
      {1, 0, 0, 24, 1, 1, 3},      {1, 0, 0, 24, 4, 1, 13},
  };
  // The last row has 13 bytes for 12 bytes of pixels: a line may be longer than its pixels need,
  // just not shorter.
  for (const HslFilterParams& p : kCases) {
    SCOPED_TRACE(testing::Message() << p.hue << " " << p.saturation << " " << p.lightness);
    HslFilterHandle filter;
    EXPECT_EQ(tanzelot::CreateHslFilter(p, &filter), 0);
    EXPECT_NE(filter, nullptr);
    tanzelot::FreeHslFilter(&filter);
    EXPECT_EQ(filter, nullptr);
  }
  // A null handle pointer has to be tolerated; the call passes by returning.
  tanzelot::FreeHslFilter(nullptr);
}

// ---- Examples ----

TEST(HslFilter, SaturationMinus100TurnsEveryPixelGrey) {
  // trunc(L x 255) with L = (max + min) x 0.5 / 255
  EXPECT_EQ(Apply(0, -100, 0, {200, 100, 50, 255, 0, 0, 10, 20, 31, 7, 7, 7}),
            (Pixels{125, 125, 125, 127, 127, 127, 20, 20, 20, 7, 7, 7}));
}

TEST(HslFilter, HueTurnsPrimaries) {
  // Red sits at angle 0. Adding 120 reaches the start of sextant 2, pure green; -120 wraps to 240,
  // pure blue.
  EXPECT_EQ(Apply(120, 0, 0, {255, 0, 0}), (Pixels{0, 255, 0}));
  EXPECT_EQ(Apply(-120, 0, 0, {255, 0, 0}), (Pixels{0, 0, 255}));
  EXPECT_EQ(Apply(180, 0, 0, {255, 0, 0}), (Pixels{0, 255, 255}));
  // F = 0, K = 30, n = 210, E = 3: G = 255 - 30 x 4.25 = 127.5
  EXPECT_EQ(Apply(180, 0, 0, {255, 128, 0}), (Pixels{0, 127, 255}));
  // staying in sextant 0: G = 128 + 10 x 4.25
  EXPECT_EQ(Apply(10, 0, 0, {255, 128, 0}), (Pixels{255, 170, 0}));
}

TEST(HslFilter, LightnessEnds) {
  Pixels ramp(3 * 256);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i / 3);
  // The factor at -100 is a hair above 0, so even 255 scales to far less than 1 and truncates to
  // 0.
  EXPECT_EQ(Apply(0, 0, -100, ramp), Pixels(ramp.size(), 0));
  // 100 x 2.55 lies just below 255 in double: 0 maps to 254, not 255.
  const Pixels bright = Apply(0, 0, 100, ramp);
  EXPECT_EQ(bright[0], 254);
  EXPECT_EQ(bright[3 * 255], 255);
  for (uint8_t v : bright) EXPECT_GE(v, 254);
}

TEST(HslFilter, GreyPixelsKeepTheirValueUnderHueAndSaturation) {
  Pixels greys(3 * 256);
  for (size_t i = 0; i < greys.size(); ++i) greys[i] = static_cast<uint8_t>(i / 3);
  const int kSettings[][2] = {{90, 0}, {-180, 0}, {0, 50}, {0, -50}, {0, 100}, {45, -30}};
  for (const auto& s : kSettings) {
    SCOPED_TRACE(testing::Message() << "hue " << s[0] << " saturation " << s[1]);
    // All 256 greys are tried because the saturation step divides by 255 and multiplies back: a
    // product just below the whole number would truncate to one less.
    EXPECT_EQ(Apply(s[0], s[1], 0, greys), greys);
  }
}

// k = saturation / 100 + 1 in double: with k in single precision, or computed as
// (100 + saturation) / 100, these pixels come out one step different.
TEST(HslFilter, SaturationFactorInDouble) {
  struct Case {
    Pixels in;
    int saturation;
    Pixels out;
  } const kCases[] = {
      {{68, 176, 127}, 80, {24, 219, 131}},
      {{67, 135, 49}, -32, {75, 121, 62}},
      {{196, 96, 181}, -58, {167, 124, 160}},
      {{18, 52, 2}, -32, {20, 44, 10}},
  };
  // Each row has a channel that is exactly whole on paper, so the last rounding decides what
  // truncation leaves. In the first, blue is 24.8 + 59 x 1.8 = 131; in the third, green is 125 on
  // paper and comes out as 124.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.saturation);
    EXPECT_EQ(Apply(0, c.saturation, 0, c.in), c.out);
  }
}

TEST(HslFilter, MatchesReferenceOnRandomPixels) {
  std::mt19937 rng(1311);
  for (int round = 0; round < 300; ++round) {
    int hue = static_cast<int>(rng() % 361) - 180;
    int saturation = static_cast<int>(rng() % 201) - 100;
    int lightness = static_cast<int>(rng() % 201) - 100;
    // Each step also alone, so one cannot hide another.
    if (round % 4 == 1) saturation = lightness = 0;
    if (round % 4 == 2) hue = lightness = 0;
    if (round % 4 == 3) hue = saturation = 0;
    // Creation refuses a filter with all three settings at 0, so that draw is replaced by a hue of
    // 1.
    if (hue == 0 && saturation == 0 && lightness == 0) hue = 1;
    SCOPED_TRACE(testing::Message() << "hue " << hue << " saturation " << saturation
                                    << " lightness " << lightness);
    Pixels image(3 * 64);
    for (size_t i = 0; i < image.size(); i += 3) {
      // Some pixels with ties between channels, which decide the sextant rows.
      const uint8_t a = static_cast<uint8_t>(rng()), b = static_cast<uint8_t>(rng());
      // A quarter of the pixels get red equal to green, a quarter red equal to blue, and the rest
      // three independent channels.
      switch (rng() % 4) {
        case 0: image[i] = a; image[i + 1] = a; image[i + 2] = b; break;
        case 1: image[i] = b; image[i + 1] = a; image[i + 2] = b; break;
        default:
          for (int c = 0; c < 3; ++c) image[i + c] = static_cast<uint8_t>(rng());
      }
    }
    ASSERT_EQ(Apply(hue, saturation, lightness, image),
              RefImage(hue, saturation, lightness, image));
  }
}

// Every spread of channel values and every position of the middle channel, in all six
// orders: the hue step's angle within a sextant for every pair it can meet.
TEST(HslFilter, HueMatchesReferenceForEverySpreadAndOrder) {
  // The lowest channel can stay at 0 because the angle depends only on differences between
  // channels. Letting middle run from 0 to top inclusive brings in the ties at both ends of a
  // sextant.
  Pixels image;
  for (int top = 1; top < 256; ++top) {
    for (int middle = 0; middle <= top; ++middle) {
      const int orders[6][3] = {{top, middle, 0}, {middle, top, 0}, {0, top, middle},
                                {0, middle, top}, {middle, 0, top}, {top, 0, middle}};
      for (const auto& order : orders) {
        for (int c : order) image.push_back(static_cast<uint8_t>(c));
      }
    }
  }
  for (int32_t hue : {-179, -60, 1, 45, 180}) {
    SCOPED_TRACE(hue);
    ASSERT_EQ(Apply(hue, 0, 0, image), RefImage(hue, 0, 0, image));
  }
}

// One filter over many lines that repeat a small palette: colours met before, and
// colours that share a remembered slot with another, come out as the rules say.
TEST(HslFilter, RepeatedAndCollidingColoursAcrossLines) {
  std::mt19937 rng(2025);
  std::vector<std::array<uint8_t, 3>> palette = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
  while (palette.size() < 150) {
    palette.push_back({static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())});
  }
  const int32_t hues[] = {40, -150};
  for (int32_t hue : hues) {
    SCOPED_TRACE(hue);
    // The filter is created once per hue, outside the line loop, so anything it keeps from one
    // line is still there for the next. A fresh filter for each line would hide a stale result.
    HslFilterHandle filter;
    ASSERT_EQ(tanzelot::CreateHslFilter(Params(hue, 35, -20, 64), &filter), 0);
    for (int lineIndex = 0; lineIndex < 200; ++lineIndex) {
      Pixels image(3 * 64);
      for (size_t i = 0; i < image.size(); i += 3) {
        const auto& colour = palette[rng() % palette.size()];
        std::copy(colour.begin(), colour.end(), image.begin() + static_cast<std::ptrdiff_t>(i));
      }
      Pixels line = image;
      ASSERT_EQ(tanzelot::ApplyHslFilter(filter.get(), line.data()), 0);
      ASSERT_EQ(line, RefImage(hue, 35, -20, image)) << "line " << lineIndex;
    }
  }
}

TEST(HslFilter, TouchesOnlyThePixelsOfTheLine) {
  HslFilterHandle filter;
  // Two pixels take 6 of the 8 bytes, and the trailing 9s must survive. Red turned by 90 enters
  // sextant 1 with R = 255 - 30 x 4.25 = 127.5, cut to 127.
  ASSERT_EQ(tanzelot::CreateHslFilter({90, 0, 0, 24, 2, 1, 8}, &filter), 0);
  GuardedLine line(Pixels{255, 0, 0, 0, 0, 255, 9, 9});
  ASSERT_EQ(tanzelot::ApplyHslFilter(filter.get(), line.data()), 0);
  EXPECT_EQ(line.Body(), (Pixels{127, 255, 0, 255, 0, 127, 9, 9}));
  EXPECT_TRUE(line.GuardsIntact());
}

TEST(HslFilter, ApplyArguments) {
  HslFilterHandle filter;
  ASSERT_EQ(tanzelot::CreateHslFilter(Params(10, 0, 0, 1), &filter), 0);
  uint8_t px[3] = {1, 2, 3};
  EXPECT_EQ(tanzelot::ApplyHslFilter(nullptr, px), 2);
  EXPECT_EQ(tanzelot::ApplyHslFilter(filter.get(), nullptr), 2);
}

// Each filter owns its lightness table: creating another filter does not change what
// an earlier one does, on the same thread or on another.
TEST(HslFilter, FiltersDoNotShareTheLightnessTable) {
  Pixels ramp(3 * 256);
  // The cast wraps at 256, so most pixels hold three neighbouring values and a few span the wrap,
  // such as (255, 0, 1). None is grey, so the hue step has work to do.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i);
  const Pixels brighter = RefImage(30, 20, 60, ramp);
  const Pixels darker = RefImage(-30, 0, -60, ramp);

  HslFilterHandle a, b;
  ASSERT_EQ(tanzelot::CreateHslFilter(Params(30, 20, 60, 256), &a), 0);
  // The second filter is created before the first is used; with a common table, the first would
  // now give the darker result.
  ASSERT_EQ(tanzelot::CreateHslFilter(Params(-30, 0, -60, 256), &b), 0);
  Pixels line = ramp;
  ASSERT_EQ(tanzelot::ApplyHslFilter(a.get(), line.data()), 0);
  EXPECT_EQ(line, brighter);

  auto run = [&ramp](const tanzelot::HslFilter* filter, const Pixels& expected, bool* ok) {
    *ok = true;
    for (int i = 0; i < 200; ++i) {
      Pixels work = ramp;
      // The filter changes its line in place, so each pass starts from a new copy of the ramp.
      if (tanzelot::ApplyHslFilter(filter, work.data()) != 0 || work != expected) *ok = false;
    }
  };
  bool okA = false, okB = false;
  std::thread ta(run, a.get(), std::cref(brighter), &okA);
  std::thread tb(run, b.get(), std::cref(darker), &okB);
  // Each thread writes only its own flag, and the joins put those writes before the reads below.
  ta.join();
  tb.join();
  EXPECT_TRUE(okA);
  EXPECT_TRUE(okB);
}

// ---- Helpers ----

TEST(HueSextant, Boundaries) {
  struct Case {
    int32_t angle, sextant, ofMagnitude;
  } const kCases[] = {
      {0, 0, 0},    {59, 0, 0},   {60, 1, 1},    {119, 1, 1},   {120, 2, 2},
      {180, 3, 3},  {239, 3, 3},  {240, 4, 4},   {299, 4, 4},   {300, 5, 5},
      {360, 5, 5},  {1000, 5, 5},
      // negative angles: below 60, or by their magnitude
      {-1, 0, 0},   {-60, 0, 1},  {-359, 0, 5},  {INT32_MIN, 0, 5},
  };
  // Lower bounds belong to the upper sextant: 59 gives 0 and 60 gives 1. From 300 up the answer
  // stays 5. INT32_MIN has no positive counterpart in 32 bits, yet its magnitude must still land
  // in sextant 5.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.angle);
    EXPECT_EQ(tanzelot::HueSextant(c.angle), c.sextant);
    EXPECT_EQ(tanzelot::HueSextantOfMagnitude(c.angle), c.ofMagnitude);
  }
}

TEST(HlsChannelValue, Segments) {
  struct Case {
    double h, expected;
  } const kCases[] = {
      {0, 0.2},   {0.5, 0.5}, {1, 0.8},  {2.5, 0.8}, {3.5, 0.5}, {4, 0.2}, {5.9, 0.2},
      // one wrap of 6 either way
      {6.5, 0.5}, {7, 0.8},   {-0.5, 0.2}, {-2.5, 0.5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.h);
    // The limits 0.2 and 0.8 are not exact in binary, hence the tolerance. At h = 3.5 the falling
    // edge gives 0.2 + 0.6 x 0.5 = 0.5, and -2.5 wraps to the same place.
    EXPECT_NEAR(tanzelot::HlsChannelValue(0.2, 0.8, c.h), c.expected, 1e-12);
  }
}

}  // namespace

#include "scanner/tanzelot/ui/curve/pixel_to_value.h"

#include <gtest/gtest.h>

namespace tanzelot {
namespace {

struct PixelCase {
  int n, p, c;
  std::optional<int> expected;
};

// Axes too short to map keep the caller's value instead of dividing by c - 1 = 0.
TEST(PixelToValue, MapsPixelsAndRefusesAxesTooShort) {
  const PixelCase cases[] = {
      {256, 0, 0, std::nullopt},   {256, 5, 1, std::nullopt},   {256, 0, 1, std::nullopt},
      {17981, 3, 0, std::nullopt}, {17981, 0, 1, std::nullopt}, {1, 0, 256, std::nullopt},
      {256, 0, 2, 0},              {256, 1, 2, 255},            // two pixels: both ends
      {256, 0, 256, 0},            {256, 100, 256, 100},        {256, 255, 256, 255},
      {17981, 0, 2, 0},            {17981, 1, 2, 17980},
      // More values than pixels: the smallest value of the pixel.
      {17981, 1, 256, 71},         {17981, 128, 256, 9026},     {17981, 255, 256, 17980},
      // Fewer values than pixels: pixel 1 of 512 shows no value, the one before it wins.
      {256, 1, 512, 0},            {256, 2, 512, 1},            {256, 511, 512, 255},
  };
  for (const PixelCase& k : cases) {
    SCOPED_TRACE(testing::Message() << "n " << k.n << " p " << k.p << " c " << k.c);
    EXPECT_EQ(PixelToValue(k.n, k.p, k.c), k.expected);
  }
}

// The definition itself, checked over whole axes: the smallest value whose pixel is p,
// else the largest value whose pixel lies before p.
TEST(PixelToValue, IsTheInverseOfTheForwardMappingOnEveryPixel) {
  for (int n : {256, 17981}) {
    for (int c : {2, 3, 100, 255, 256, 257, 600}) {
      const auto pixel = [&](long long v) { return v * (c - 1) / (n - 1); };
      for (int p = 0; p < c; ++p) {
        const int v = *PixelToValue(n, p, c);
        ASSERT_LE(pixel(v), p) << "n " << n << " c " << c << " p " << p;
        if (pixel(v) == p) {
          ASSERT_TRUE(v == 0 || pixel(v - 1) < p) << "n " << n << " c " << c << " p " << p;
        } else {
          ASSERT_GT(pixel(v + 1), p) << "n " << n << " c " << c << " p " << p;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tanzelot

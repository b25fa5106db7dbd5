#include "scanner/tanzelot/engine/filters/convolution/auto_crop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "scanner/tanzelot/engine/filters/convolution/convolution_ring.h"
#include "tests/native/filters_convolution/convolution_reference.h"

namespace tanzelot {
bool operator==(const ContentBox& a, const ContentBox& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::ostream& operator<<(std::ostream& os, const ContentBox& b) {
  return os << "{" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << "}";
}
}  // namespace tanzelot

namespace {

using tanzelot::ContentBox;
using tanzelot::CropImage;
using tanzelot::kContentNotFound;

constexpr ContentBox kPoisonBox{-77, -77, -77, -77};
constexpr ContentBox kZeroBox{0, 0, 0, 0};

struct Rgb {
  uint8_t r, g, b;
};

struct Rect {
  int32_t left, top, right, bottom;  // inclusive
  Rgb colour;
};

// A 24-bit image stored top-down without padding.
struct Picture {
  int32_t width;
  int32_t height;
  std::vector<uint8_t> bytes;

  CropImage View() const { return CropImage{bytes.data(), width, height, 24, width * 3}; }
};

Picture Paint(int32_t width, int32_t height, std::initializer_list<Rect> rects,
              Rgb background = {255, 255, 255}) {
  Picture p{width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 3))};
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      Rgb c = background;
      for (const Rect& r : rects) {
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) c = r.colour;
      }
      uint8_t* px = &p.bytes[static_cast<size_t>((y * width + x) * 3)];
      px[0] = c.r;
      px[1] = c.g;
      px[2] = c.b;
    }
  }
  return p;
}

// Black dots every 20 pixels along each of the rows top..bottom.
Picture WithDots(Picture p, int32_t top, int32_t bottom) {
  for (int32_t y = top; y <= bottom; ++y) {
    for (int32_t x = 0; x < p.width; x += 20) {
      std::memset(&p.bytes[static_cast<size_t>((y * p.width + x) * 3)], 0, 3);
    }
  }
  return p;
}

// A smooth mid-tone texture: many small differences around the detectors' thresholds.
Picture WithTexture(Picture p, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  for (int32_t y = top; y <= bottom; ++y) {
    for (int32_t x = left; x <= right; ++x) {
      uint8_t* px = &p.bytes[static_cast<size_t>((y * p.width + x) * 3)];
      px[0] = static_cast<uint8_t>(150 + (x * 7 + y * 13) % 50);
      px[1] = static_cast<uint8_t>(160 + (x * 11 + y * 5) % 40);
      px[2] = static_cast<uint8_t>(170 + (x * 3 + y * 17) % 45);
    }
  }
  return p;
}

struct Detection {
  int edgeStatus;
  ContentBox edge;
  int marginStatus;
  ContentBox margin;
  int autoStatus;
  ContentBox box;
};

Detection Detect(const CropImage& image) {
  Detection d{-1, kPoisonBox, -1, kPoisonBox, -1, kPoisonBox};
  d.edgeStatus = tanzelot::FindEdgeBox(image, &d.edge);
  d.marginStatus = tanzelot::FindWhiteMarginBox(image, &d.margin);
  d.autoStatus = tanzelot::AutoCropBox(image, &d.box);
  return d;
}

void ExpectDetection(const Detection& got, const Detection& expected) {
  EXPECT_EQ(got.edgeStatus, expected.edgeStatus);
  EXPECT_EQ(got.edge, expected.edge);
  EXPECT_EQ(got.marginStatus, expected.marginStatus);
  EXPECT_EQ(got.margin, expected.margin);
  EXPECT_EQ(got.autoStatus, expected.autoStatus);
  EXPECT_EQ(got.box, expected.box);
}

constexpr Rgb kBlack{0, 0, 0};

struct GoldenCase {
  const char* name;
  Picture picture;
  Detection expected;
};

// Boxes worked out from the detectors' definitions by a separate implementation.
std::vector<GoldenCase> GoldenCases() {
  return {
      // nothing but white: the edge detector finds nothing, the margins stay whole
      {"all white", Paint(100, 80, {}),
       {kContentNotFound, kZeroBox, 0, {0, 0, 100, 80}, 0, {0, 0, 100, 80}}},
      // both find it; the edge box reaches one pixel further for the blur and the growth
      {"dark rectangle", Paint(120, 100, {{30, 20, 89, 69, kBlack}}),
       {0, {27, 17, 91, 71}, 0, {30, 20, 89, 69}, 0, {27, 17, 91, 71}}},
      // a light but saturated patch is found by its colour
      {"light saturated patch", Paint(120, 100, {{40, 30, 79, 59, {255, 200, 255}}}),
       {0, {39, 29, 80, 60}, 0, {40, 30, 79, 59}, 0, {39, 29, 80, 60}}},
      // the same lightness in grey has too little contrast for the edge detector
      {"light grey patch", Paint(120, 100, {{40, 30, 79, 59, {236, 236, 236}}}),
       {kContentNotFound, kZeroBox, 0, {40, 30, 79, 59}, 0, {40, 30, 79, 59}}},
      {"two parts", Paint(120, 100, {{10, 10, 20, 20, kBlack}, {60, 50, 100, 90, {200, 30, 30}}}),
       {0, {7, 7, 102, 92}, 0, {10, 10, 100, 90}, 0, {7, 7, 102, 92}}},
      // 400 lines: the margin grows to 4
      {"tall page", Paint(40, 400, {{10, 50, 29, 349, {20, 40, 60}}}),
       {0, {7, 47, 31, 351}, 0, {10, 50, 29, 349}, 0, {7, 47, 31, 351}}},
      // neither box holds the other: the union takes the outer edge of each side
      {"dark all over", Paint(60, 50, {}, {90, 90, 90}),
       {0, {4, 12, 59, 49}, 0, {3, 3, 57, 47}, 0, {3, 3, 59, 49}}},
      // non-blank rows with few dark pixels: a run of 2e + 1 of them marks the top, a run
      // of 2e does not
      {"band of 7 sparse rows", WithDots(Paint(120, 100, {{30, 60, 89, 80, kBlack}}), 20, 26),
       {0, {17, 17, 102, 82}, 0, {30, 20, 89, 80}, 0, {17, 17, 102, 82}}},
      {"band of 6 sparse rows", WithDots(Paint(120, 100, {{30, 60, 89, 80, kBlack}}), 20, 25),
       {0, {17, 17, 102, 82}, 0, {30, 60, 89, 80}, 0, {17, 17, 102, 82}}},
      // along the top edge a dark run of e pixels does not widen the box, one of e + 1 does
      {"dark runs beside the top edge",
       Paint(120, 100, {{40, 20, 89, 69, kBlack}, {10, 20, 12, 20, kBlack}, {20, 20, 23, 20, kBlack}}),
       {0, {7, 17, 91, 71}, 0, {20, 20, 89, 69}, 0, {7, 17, 91, 71}}},
      {"texture", WithTexture(Paint(90, 70, {}), 20, 15, 69, 54),
       {0, {20, 14, 69, 55}, 0, {20, 15, 69, 54}, 0, {20, 14, 69, 55}}},
      // small pages where the edge detector's thresholds decide: channels apart by 24
      // are colour and by 23 are not; dark marks need line > 12 and pixel > 4, or line > 8
      // below 32; strengths within 112..144 count as nothing
      {"channels 24 apart", Paint(32, 30, {{12, 10, 27, 21, {255, 231, 255}}}),
       {0, {12, 10, 27, 21}, 0, {12, 10, 27, 21}, 0, {12, 10, 27, 21}}},
      {"channels 23 apart", Paint(32, 30, {{12, 10, 27, 21, {255, 232, 255}}}),
       {kContentNotFound, kZeroBox, 0, {12, 10, 27, 21}, 0, {12, 10, 27, 21}}},
      {"only red and blue 24 apart", Paint(32, 30, {{12, 10, 27, 21, {255, 243, 231}}}),
       {0, {12, 10, 27, 21}, 0, {12, 10, 27, 21}, 0, {12, 10, 27, 21}}},
      {"only green and blue 24 apart", Paint(32, 30, {{12, 10, 27, 21, {243, 255, 231}}}),
       {0, {12, 10, 27, 21}, 0, {12, 10, 27, 21}, 0, {12, 10, 27, 21}}},
      {"only red and green 24 apart", Paint(32, 30, {{12, 10, 27, 21, {231, 255, 243}}}),
       {0, {12, 10, 27, 21}, 0, {12, 10, 27, 21}, 0, {12, 10, 27, 21}}},
      {"mid grey bar", Paint(32, 30, {{2, 10, 27, 14, {100, 100, 100}}}),
       {0, {4, 7, 31, 16}, 0, {3, 10, 27, 14}, 0, {3, 7, 31, 16}}},
      {"near-black bar high up", Paint(32, 30, {{2, 6, 27, 9, {20, 20, 20}}}),
       {0, {25, 3, 31, 11}, 0, {3, 6, 27, 9}, 0, {3, 3, 31, 11}}},
      {"grey patches at the corners",
       Paint(28, 31, {{25, 22, 27, 30, {101, 101, 101}}, {20, 1, 22, 2, {35, 35, 35}}}),
       {0, {17, 0, 27, 23}, 0, {25, 22, 28, 28}, 0, {17, 0, 28, 28}}},
      {"grey patch low down", Paint(25, 32, {{4, 19, 13, 26, {108, 108, 108}}}),
       {0, {0, 16, 15, 28}, 0, {4, 19, 13, 26}, 0, {0, 16, 15, 28}}},
      {"grey patch beside a light one",
       Paint(23, 23, {{13, 11, 21, 15, {245, 245, 245}}, {2, 3, 13, 15, {107, 107, 107}}}),
       {0, {4, 12, 14, 16}, 0, {3, 3, 20, 15}, 0, {3, 3, 20, 16}}},
      // small pages where the margin detector's thresholds decide: light from grey 241,
      // counted below 251, dark up to 250, runs beyond 94 % of a row and 96 % of a column,
      // counts above a twelfth, two rounds of widening
      {"scattered marks",
       Paint(23, 27, {{8, 16, 16, 16, {100, 100, 100}}, {18, 10, 19, 10, kBlack},
                      {14, 11, 18, 11, {240, 240, 240}}, {21, 0, 22, 9, kBlack}}),
       {0, {5, 7, 22, 18}, 0, {8, 3, 19, 16}, 0, {5, 3, 22, 18}}},
      {"near-white column beside a block",
       Paint(19, 31, {{10, 24, 14, 30, {100, 100, 100}}, {3, 24, 3, 28, {250, 250, 250}}}),
       {0, {7, 21, 18, 30}, 0, {3, 24, 14, 28}, 0, {3, 21, 18, 30}}},
      {"near-white block and a light dot",
       Paint(22, 26, {{7, 17, 15, 25, {250, 250, 250}}, {14, 5, 14, 5, {241, 241, 241}}}),
       {kContentNotFound, kZeroBox, 0, {7, 17, 15, 23}, 0, {7, 17, 15, 23}}},
      {"patches widened twice",
       Paint(21, 25, {{3, 22, 8, 23, {200, 200, 200}}, {14, 1, 15, 1, {251, 251, 251}},
                      {7, 18, 8, 22, {100, 100, 100}}, {11, 0, 11, 0, {251, 251, 251}},
                      {19, 8, 20, 9, {251, 251, 251}}}),
       {0, {4, 15, 10, 24}, 0, {3, 18, 8, 22}, 0, {3, 15, 10, 24}}},
      {"grey stroke at the right edge", Paint(19, 15, {{18, 8, 18, 14, {200, 200, 200}}}),
       {kContentNotFound, kZeroBox, 0, {18, 0, 19, 15}, 0, {18, 0, 19, 15}}},
      {"light greys and a bar",
       Paint(17, 21, {{6, 20, 15, 20, {100, 100, 100}}, {7, 8, 8, 10, {240, 240, 240}},
                      {7, 11, 8, 14, {249, 249, 249}}, {3, 18, 4, 20, {249, 249, 249}},
                      {1, 11, 8, 17, {240, 240, 240}}}),
       {kContentNotFound, kZeroBox, 0, {3, 8, 15, 18}, 0, {3, 8, 15, 18}}},
  };
}

TEST(AutoCrop, GoldenBoxes) {
  for (const GoldenCase& c : GoldenCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> before = c.picture.bytes;
    ExpectDetection(Detect(c.picture.View()), c.expected);
    EXPECT_EQ(c.picture.bytes, before);  // the image is only read
  }
}

// The lines may lie bottom-up in memory (negative stride) or carry padding.
TEST(AutoCrop, StrideLayoutsGiveTheSameBoxes) {
  for (const GoldenCase& c : GoldenCases()) {
    SCOPED_TRACE(c.name);
    const Picture& p = c.picture;
    const size_t lineBytes = static_cast<size_t>(p.width) * 3;
    const size_t padded = lineBytes + 5;
    std::vector<uint8_t> paddedBytes(padded * static_cast<size_t>(p.height), 0x00);
    std::vector<uint8_t> bottomUp(p.bytes.size());
    for (int32_t y = 0; y < p.height; ++y) {
      std::memcpy(&paddedBytes[padded * y], &p.bytes[lineBytes * y], lineBytes);
      std::memcpy(&bottomUp[lineBytes * (p.height - 1 - y)], &p.bytes[lineBytes * y], lineBytes);
    }
    {
      SCOPED_TRACE("padded");
      ExpectDetection(
          Detect({paddedBytes.data(), p.width, p.height, 24, static_cast<int32_t>(padded)}),
          c.expected);
    }
    {
      SCOPED_TRACE("bottom-up");
      ExpectDetection(Detect({&bottomUp[lineBytes * (p.height - 1)], p.width, p.height, 24,
                              -static_cast<int32_t>(lineBytes)}),
                      c.expected);
    }
  }
}

// The edge detector leaves the margin alone, even right beside the blur's reach.
TEST(AutoCrop, ContentWithinTheMarginIsIgnoredByTheEdgeDetector) {
  struct Case {
    const char* name;
    Picture picture;
  } const kCases[] = {
      {"top rows", Paint(120, 100, {{0, 0, 119, 1, kBlack}})},
      {"bottom rows", Paint(120, 100, {{0, 98, 119, 99, kBlack}})},
      {"side columns", Paint(120, 100, {{0, 0, 1, 99, kBlack}, {118, 0, 119, 99, kBlack}})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ContentBox box = kPoisonBox;
    EXPECT_EQ(tanzelot::FindEdgeBox(c.picture.View(), &box), kContentNotFound);
    EXPECT_EQ(box, kZeroBox);
  }
}

// Both detectors read three bytes per pixel: any other depth is refused whole, also
// where only the edge detector would once have failed and left the other box standing.
TEST(AutoCrop, OnlyTwentyFourBitImagesAreMeasured) {
  const Picture p = Paint(120, 100, {{30, 20, 89, 69, kBlack}});
  for (int32_t bits : {1, 8, 16, 32, 48}) {
    SCOPED_TRACE("bits " + std::to_string(bits));
    CropImage image = p.View();  // a stride that covers three bytes per pixel
    image.bits = bits;
    ExpectDetection(Detect(image), {tanzelot::ring_status::kBadArgument, kZeroBox,
                                    tanzelot::ring_status::kBadArgument, kZeroBox,
                                    kContentNotFound, kZeroBox});
  }
}

TEST(AutoCrop, MarginGrowsWithTheHeight) {
  struct Case {
    int32_t height, margin;
  } const kCases[] = {{1, 3}, {80, 3}, {299, 3}, {300, 3}, {399, 3}, {400, 4}, {1000, 10}, {1099, 10}};
  for (const Case& c : kCases) EXPECT_EQ(tanzelot::AutoCropMargin(c.height), c.margin) << c.height;
}

// An image must be larger than twice the margin both ways; below that the margin scans
// would leave the lines.
TEST(AutoCrop, ImagesNotLargerThanTwiceTheMarginAreRefused) {
  struct Case {
    int32_t width, height;
    bool measured;
  } const kCases[] = {
      {6, 50, false}, {7, 50, true},     // margin 3
      {50, 6, false}, {50, 7, true},
      {7, 7, true},   {1, 1, false},
      {14, 700, false}, {15, 700, true},  // margin 7
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const Picture p = Paint(c.width, c.height, {});
    if (c.measured) {
      // white: the margin detector keeps the whole image
      const ContentBox whole{0, 0, c.width, c.height};
      ExpectDetection(Detect(p.View()), {kContentNotFound, kZeroBox, 0, whole, 0, whole});
    } else {
      ExpectDetection(Detect(p.View()), {kContentNotFound, kZeroBox, kContentNotFound, kZeroBox,
                                         kContentNotFound, kZeroBox});
    }
  }
}

TEST(AutoCrop, UnreadableImagesAreRefused) {
  const Picture p = Paint(20, 20, {{5, 5, 14, 14, kBlack}});
  struct Case {
    const char* name;
    CropImage image;
  } const kCases[] = {
      {"no pixels", {nullptr, 20, 20, 24, 60}},
      {"stride shorter than a line", {p.bytes.data(), 20, 20, 24, 59}},
      {"negative stride shorter than a line", {p.bytes.data() + 19 * 60, 20, 20, 24, -59}},
      {"zero width", {p.bytes.data(), 0, 20, 24, 60}},
      {"negative height", {p.bytes.data(), 20, -20, 24, 60}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectDetection(Detect(c.image), {tanzelot::ring_status::kBadArgument, kZeroBox,
                                      tanzelot::ring_status::kBadArgument, kZeroBox,
                                      kContentNotFound, kZeroBox});
  }
  EXPECT_EQ(tanzelot::AutoCropBox(p.View(), nullptr), tanzelot::ring_status::kBadArgument);
  EXPECT_EQ(tanzelot::FindEdgeBox(p.View(), nullptr), tanzelot::ring_status::kBadArgument);
  EXPECT_EQ(tanzelot::FindWhiteMarginBox(p.View(), nullptr), tanzelot::ring_status::kBadArgument);
}

// Whatever small image comes in, a found box lies within the image (the margin box may
// name the width and height themselves).
TEST(AutoCrop, RandomSmallImagesGiveBoxesInsideTheImage) {
  convolution_test::TestRandom random(31);
  for (int round = 0; round < 300; ++round) {
    const int32_t width = random.Between(1, 40);
    const int32_t height = random.Between(1, 40);
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const convolution_test::TestImage noise =
        convolution_test::RandomImage(random, width, height, 3);
    Picture p = Paint(width, height, {});
    // white paper with a random patch of noise
    const int32_t x0 = random.Between(0, width - 1), y0 = random.Between(0, height - 1);
    const int32_t x1 = random.Between(x0, width - 1), y1 = random.Between(y0, height - 1);
    for (int32_t y = y0; y <= y1; ++y) {
      std::memcpy(&p.bytes[static_cast<size_t>((y * width + x0) * 3)],
                  noise.Line(y) + x0 * 3, static_cast<size_t>((x1 - x0 + 1) * 3));
    }
    const Detection d = Detect(p.View());
    ASSERT_TRUE(d.autoStatus == 0 || d.autoStatus == kContentNotFound);
    if (d.autoStatus == kContentNotFound) {
      EXPECT_EQ(d.box, kZeroBox);
      continue;
    }
    EXPECT_GE(d.box.left, 0);
    EXPECT_GE(d.box.top, 0);
    EXPECT_LE(d.box.right, width);
    EXPECT_LE(d.box.bottom, height);
    if (d.edgeStatus == 0) {
      EXPECT_GE(d.edge.left, 0);
      EXPECT_GE(d.edge.top, 0);
      EXPECT_LE(d.edge.right, width - 1);
      EXPECT_LE(d.edge.bottom, height - 1);
    }
  }
}

}  // namespace

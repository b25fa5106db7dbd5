// Edge detector: after a blur, marks coloured and dark pixels and local contrast, then
// takes the first rows and columns from each side that carry enough of it.
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include "scanner/tanzelot/engine/filters/convolution/auto_crop.h"
#include "scanner/tanzelot/engine/filters/convolution/convolution_ring.h"
#include "scanner/tanzelot/engine/filters/convolution/crop_image.h"
#include "scanner/tanzelot/engine/filters/convolution/descreen.h"

namespace tanzelot {
namespace {

constexpr int32_t kNotFound = -1;

// The blurred plane is reused: it holds the blurred pixels, then their differences, then
// strengths. The marks have to be taken while it still holds pixels.
struct EdgePlanes {
  std::vector<uint8_t> blurred;  // 3 x width bytes per line, lines without gaps
  std::vector<uint8_t> mark;     // one byte per pixel
};

// Writes exactly image.height lines, packed without the image's stride. A push is refused while a
// line waits, so the inner loop drains the ring each time: the first push gives no line, later
// ones give one and the last gives two.
int Blur(const CropImage& image, uint8_t* blurred, size_t lineBytes) {
  ConvolutionRing ring;
  int status = SetupRing(image.width, image.bits, image.height, &ring, kDescreenBlurKernel);
  int32_t out = 0;
  for (int32_t y = 0; status == ring_status::kOk && y < image.height; ++y) {
    status = PushRingLine(crop_detail::CropLine(image, y), lineBytes, &ring);
    while (status == ring_status::kOk && ring.ready > 0) {
      status = FilterRingLine(blurred + static_cast<size_t>(out) * lineBytes, lineBytes, &ring);
      ++out;
    }
  }
  FreeRing(&ring);
  return status;
}

// A spread above 23 between two channels marks a pixel anywhere. Otherwise its smallest byte
// decides, more strictly near the top and left: grey 100 is marked at x = 5, y = 13, but at y = 10
// only values below 32 are.
uint8_t MarkOf(const uint8_t* p, int32_t x, int32_t y) {
  const int r = p[0], g = p[1], b = p[2];
  if (std::abs(r - g) > 23 || std::abs(g - b) > 23 || std::abs(r - b) > 23) return 255;
  const int darkest = r < g ? (r < b ? r : b) : (g < b ? g : b);
  if (y > 12 && x > 4 && darkest < 128) return 255;
  if (y > 8 && darkest < 32) return 255;
  return 0;
}

// Vertical then horizontal differences, centred on 128, in place and modulo 256; each
// line is differenced against the next line before that line changes.
void Differentiate(uint8_t* blurred, int32_t width, int32_t height, size_t lineBytes) {
  for (int32_t y = 0; y + 1 < height; ++y) {
    uint8_t* line = blurred + static_cast<size_t>(y) * lineBytes;
    const uint8_t* next = line + lineBytes;
    for (size_t i = 0; i < lineBytes; ++i) {
      line[i] = static_cast<uint8_t>(line[i] - next[i] + 128);
    }
    if (width == 1) continue;
    // Runs left to right, so line[i + 3], the same channel of the next pixel, still holds its
    // vertical difference. A flat area stays neutral: 128 - 128 + 128 = 128.
    for (size_t i = 0; i + 3 < lineBytes; ++i) {
      line[i] = static_cast<uint8_t>(line[i] - line[i + 3] + 128);
    }
  }
}

// The mark is 0 or 255, so it either leaves the byte alone or replaces it. Differences up to 16
// from 128 count as noise and give 0; 100 gives 29, 160 gives 32 and a marked pixel gives 127 per
// byte.
uint8_t Strength(uint8_t byte, uint8_t mark) {
  const int v = byte > mark ? byte : mark;
  if (v >= 112 && v <= 144) return 0;
  return static_cast<uint8_t>(v < 128 ? 128 - v + 1 : v - 128);
}

// First index i from `from` in direction `dir` (while the bound holds) whose sum has
// reached `full` and whose `window` sums from i onward in that direction add up to it.
template <class Bound>
int32_t FindEdge(const std::vector<int64_t>& sums, int32_t from, int32_t dir, Bound inBound,
                 int32_t window, int64_t full) {
  // No index is checked here: the caller's bound has to keep i and its whole window inside the
  // sums.
  for (int32_t i = from; inBound(i); i += dir) {
    if (sums[static_cast<size_t>(i)] < full) continue;
    int64_t total = 0;
    for (int32_t j = 0; j < window; ++j) total += sums[static_cast<size_t>(i + j * dir)];
    if (total >= full) return i;
  }
  return kNotFound;
}

}  // namespace

int FindEdgeBox(const CropImage& image, ContentBox* box) {
  if (box == nullptr) return ring_status::kBadArgument;
  *box = ContentBox{0, 0, 0, 0};
  const int checked = crop_detail::CheckCropImage(image);
  if (checked != ring_status::kOk) return checked;

  const int32_t width = image.width;
  const int32_t height = image.height;
  const int32_t e = AutoCropMargin(height);
  const size_t lineBytes = static_cast<size_t>(width) * 3;
  EdgePlanes planes;
  std::vector<int64_t> rowSums;
  std::vector<int64_t> columnSums;
  try {
    planes.blurred.resize(lineBytes * static_cast<size_t>(height));
    planes.mark.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    rowSums.resize(static_cast<size_t>(height));
    columnSums.resize(static_cast<size_t>(width));
  } catch (const std::bad_alloc&) {
    return ring_status::kNoMemory;
  }
  const int blurred = Blur(image, planes.blurred.data(), lineBytes);
  if (blurred != ring_status::kOk) return blurred;

  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* line = &planes.blurred[static_cast<size_t>(y) * lineBytes];
    uint8_t* mark = &planes.mark[static_cast<size_t>(y) * static_cast<size_t>(width)];
    for (int32_t x = 0; x < width; ++x) mark[x] = MarkOf(line + static_cast<size_t>(x) * 3, x, y);
  }
  Differentiate(planes.blurred.data(), width, height, lineBytes);

  const size_t marginBytes = static_cast<size_t>(e) * 3;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* line = &planes.blurred[static_cast<size_t>(y) * lineBytes];
    const uint8_t* mark = &planes.mark[static_cast<size_t>(y) * static_cast<size_t>(width)];
    // Zeroing the margin also removes the last line and the last pixel of each line, which
    // Differentiate leaves without a full difference; e is at least 3, so both fall inside it.
    const bool marginLine = y < e || y >= height - e;
    for (size_t i = 0; i < lineBytes; ++i) {
      const bool marginByte = marginLine || i < marginBytes || i >= lineBytes - marginBytes;
      line[i] = marginByte ? 0 : Strength(line[i], mark[i / 3]);
    }
  }

  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* line = &planes.blurred[static_cast<size_t>(y) * lineBytes];
    int64_t sum = 0;
    for (size_t i = 0; i < lineBytes; ++i) sum += line[i];
    // The cap equals the `full` value given to FindEdge, so a row qualifies once its strengths
    // reach one per pixel. In a row 1000 pixels wide, three marked pixels are enough: 3 x 3 x 127
    // = 1143, stored as 1000.
    rowSums[static_cast<size_t>(y)] = sum < width ? sum : width;
    if (y < 1 || y > height - 2) continue;
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* p = line + static_cast<size_t>(x) * 3;
      columnSums[static_cast<size_t>(x)] += p[0] + p[1] + p[2];
    }
  }
  for (int64_t& sum : columnSums) sum = sum < height ? sum : height;

  // The bounds leave room for each window. For the bottom edge the smallest i is 2e + 1, and its
  // 2e rows end at row 2.
  int32_t top = FindEdge(rowSums, 0, 1, [&](int32_t i) { return i < height - 2 * e; }, e, width);
  int32_t bottom =
      FindEdge(rowSums, height - 1, -1, [&](int32_t i) { return i > 2 * e; }, 2 * e, width);
  int32_t left = FindEdge(columnSums, 0, 1, [&](int32_t i) { return i < width - e; }, e, height);
  int32_t right = FindEdge(columnSums, width - 1, -1, [&](int32_t i) { return i > e; }, e, height);
  // One missing side is enough to give up; the box then keeps the zeros set at the start.
  if (top == kNotFound || bottom == kNotFound || left == kNotFound || right == kNotFound) {
    return kContentNotFound;
  }

  // Content that starts right at the margin most likely runs on to the image's edge.
  if (left == e) left = 0;
  if (top == e) top = 0;
  if (right == width - e - 1) right = width - 1;
  if (bottom == height - e - 1) bottom = height - 1;
  // Right and bottom are inclusive, so they stop at width - 1 and height - 1. Each edge moves out
  // by one pixel unless it is already at the border: left 40 becomes 39, while 0 stays.
  if (left >= 1) --left;
  if (top >= 1) --top;
  if (right <= width - 2) ++right;
  if (bottom <= height - 2) ++bottom;
  *box = ContentBox{left, top, right, bottom};
  return ring_status::kOk;
}

}  // namespace tanzelot

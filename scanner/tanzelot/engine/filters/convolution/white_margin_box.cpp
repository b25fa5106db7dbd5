// White-margin detector: rows and columns that are almost entirely light bound the
// content; dark runs along the found edges then widen the box where the margins were
// too generous.
#include <cstddef>
#include <new>
#include <vector>

#include "scanner/tanzelot/engine/filters/convolution/auto_crop.h"
#include "scanner/tanzelot/engine/filters/convolution/convolution_ring.h"
#include "scanner/tanzelot/engine/filters/convolution/crop_image.h"

namespace tanzelot {
namespace {

constexpr int kLightGrey = 241;   // light at or above
constexpr int kDarkGrey = 250;    // dark at or below
constexpr int kCountedGrey = 251; // counted below

struct GreyPlane {
  std::vector<uint8_t> grey;
  int32_t width = 0;
  int32_t height = 0;

  uint8_t At(int32_t x, int32_t y) const {
    return grey[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

// Per line (a row or a column): blank when a run of light pixels grows longer than the
// limit, and how many pixels are not near white.
struct LineProfile {
  std::vector<uint8_t> blank;
  std::vector<int32_t> count;
};

template <class Sample>
void ProfileLine(Sample sample, int32_t length, int64_t runLimit, uint8_t* blank,
                 int32_t* count) {
  int64_t run = 0;
  *blank = 0;
  *count = 0;
  for (int32_t i = 0; i < length; ++i) {
    const int grey = sample(i);
    if (grey >= kLightGrey) {
      if (++run > runLimit) *blank = 1;
    } else {
      run = 0;
    }
    if (grey < kCountedGrey) ++*count;
  }
}

// Scans the lines from the start (or from the end) for the first of: a run of non-blank
// lines that reaches 2e lines beyond its first line (the run's first line is the edge),
// or a line within the allowed index range whose count is above the limit (that line).
// `fallback` is kept when neither happens.
int32_t FindMarginEdge(const LineProfile& profile, int32_t n, int32_t e, bool fromEnd,
                       int64_t countLimit, int32_t fallback) {
  int32_t runStart = -1;
  for (int32_t step = 0; step < n; ++step) {
    const int32_t i = fromEnd ? n - 1 - step : step;
    if (profile.blank[static_cast<size_t>(i)]) {
      runStart = -1;
    } else {
      if (runStart < 0) runStart = i;
      const int32_t runLength = fromEnd ? runStart - i : i - runStart;
      if (runLength >= 2 * e) return runStart;
    }
    const bool inRange = fromEnd ? i <= n - e * 3 / 2 : i >= e;
    if (inRange && profile.count[static_cast<size_t>(i)] > countLimit) return i;
  }
  return fallback;
}

// Start of the first run of dark pixels longer than e, walking from `first` to `last`
// (both included) in the direction of their order; -1 when there is none.
template <class Sample>
int32_t FirstDarkRun(Sample sample, int32_t first, int32_t last, int32_t e) {
  const int32_t dir = first <= last ? 1 : -1;
  int32_t runStart = -1;
  for (int32_t i = first; dir > 0 ? i <= last : i >= last; i += dir) {
    if (sample(i) <= kDarkGrey) {
      if (runStart < 0) runStart = i;
      if ((i - runStart) * dir + 1 > e) return runStart;
    } else {
      runStart = -1;
    }
  }
  return -1;
}

int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }

void Refine(const GreyPlane& plane, int32_t e, ContentBox* box) {
  const int32_t end = plane.width - e;
  const int32_t k = plane.height - e;
  auto alongRow = [&plane](int32_t y) { return [&plane, y](int32_t x) { return plane.At(x, y); }; };
  auto alongColumn = [&plane](int32_t x) { return [&plane, x](int32_t y) { return plane.At(x, y); }; };
  auto widenLow = [](int32_t found, int32_t* edge) {
    if (found >= 0) *edge = Min(*edge, found);
  };
  auto widenHigh = [](int32_t found, int32_t* edge) {
    if (found >= 0) *edge = Max(*edge, found);
  };
  // Each step sees the edges the steps before it left.
  widenLow(FirstDarkRun(alongRow(Max(e, box->top)), e, end - 1, e), &box->left);
  widenLow(FirstDarkRun(alongRow(Min(box->bottom, k)), e, end - 1, e), &box->left);
  widenHigh(FirstDarkRun(alongRow(Max(e, box->top)), end, e + 1, e), &box->right);
  widenHigh(FirstDarkRun(alongRow(Min(box->bottom, k)), end, e + 1, e), &box->right);
  widenLow(FirstDarkRun(alongColumn(Max(e, box->left)), e, k - 1, e), &box->top);
  widenLow(FirstDarkRun(alongColumn(Min(box->right, end)), e, k - 1, e), &box->top);
  widenHigh(FirstDarkRun(alongColumn(Max(e, box->left)), k, e + 1, e), &box->bottom);
  widenHigh(FirstDarkRun(alongColumn(Min(box->right, end)), k, e + 1, e), &box->bottom);
}

}  // namespace

int FindWhiteMarginBox(const CropImage& image, ContentBox* box) {
  if (box == nullptr) return ring_status::kBadArgument;
  *box = ContentBox{0, 0, 0, 0};
  const int checked = crop_detail::CheckCropImage(image);
  if (checked != ring_status::kOk) return checked;

  const int32_t width = image.width;
  const int32_t height = image.height;
  const int32_t e = AutoCropMargin(height);
  GreyPlane plane;
  LineProfile rows;
  LineProfile columns;
  try {
    plane.grey.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    rows.blank.resize(static_cast<size_t>(height));
    rows.count.resize(static_cast<size_t>(height));
    columns.blank.resize(static_cast<size_t>(width));
    columns.count.resize(static_cast<size_t>(width));
  } catch (const std::bad_alloc&) {
    return ring_status::kNoMemory;
  }
  plane.width = width;
  plane.height = height;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* line = crop_detail::CropLine(image, y);
    uint8_t* grey = &plane.grey[static_cast<size_t>(y) * static_cast<size_t>(width)];
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* p = line + static_cast<size_t>(x) * 3;
      grey[x] = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
    }
  }

  const int64_t rowRunLimit = int64_t{width} * 94 / 100;
  const int64_t columnRunLimit = int64_t{height} * 96 / 100;
  for (int32_t y = 0; y < height; ++y) {
    ProfileLine([&plane, y](int32_t x) { return plane.At(x, y); }, width, rowRunLimit,
                &rows.blank[static_cast<size_t>(y)], &rows.count[static_cast<size_t>(y)]);
  }
  for (int32_t x = 0; x < width; ++x) {
    ProfileLine([&plane, x](int32_t y) { return plane.At(x, y); }, height, columnRunLimit,
                &columns.blank[static_cast<size_t>(x)], &columns.count[static_cast<size_t>(x)]);
  }

  box->top = FindMarginEdge(rows, height, e, false, width / 12, 0);
  box->bottom = FindMarginEdge(rows, height, e, true, width / 12, height);
  box->left = FindMarginEdge(columns, width, e, false, height / 12, 0);
  box->right = FindMarginEdge(columns, width, e, true, height / 12, width);
  Refine(plane, e, box);
  Refine(plane, e, box);
  // Every edge has its starting value at worst, so a readable image always gives a box.
  return ring_status::kOk;
}

}  // namespace tanzelot

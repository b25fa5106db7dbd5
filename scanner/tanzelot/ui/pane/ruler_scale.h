#pragma once
// The rulers beside the preview: their length in ruler units, the tick and label steps
// and where each tick and label goes.
#include <cstdint>
#include <vector>

namespace tanzelot {

// Length in ruler units (millimetres, or tenths of an inch for unit 3) of `areaMm` shown
// at "Scale" percent.
double RulerLength(double areaMm, int32_t unit, int32_t scalePercent);

struct RulerScale {
  int32_t tickStep = 0;        // units between ticks
  int32_t labelStep = 0;       // units between label candidates
  int32_t tickLength = 0;      // pixels
  int32_t fifthTickLength = 0; // pixels of every fifth tick
};

// The steps, chosen on the vertical dimension: `verticalLength` units shown on
// `imageHeight` pixels, labels at least `minLabelDistance` pixels apart (the width of
// "88" in the ruler font x 10 / 7). False (no ruler) when the length or the height is
// not positive.
bool ComputeRulerScale(double verticalLength, int32_t imageHeight, int32_t minLabelDistance, RulerScale* scale);

struct RulerTick {
  int32_t offset;  // pixels from the ruler's start
  int32_t length;
};

struct RulerLabel {
  int32_t offset;
  int32_t value;  // the text shown: position / 10
};

struct RulerMarks {
  std::vector<RulerTick> ticks;
  std::vector<RulerLabel> labels;
};

// Ticks and labels of one ruler of `length` units drawn over `pixels` pixels. False (no
// ruler) when the length or the pixel count is not positive, or when the ticks would lie
// closer together than a pixel (an area far larger than any scanner's).
bool BuildRulerMarks(double length, int32_t pixels, const RulerScale& scale, RulerMarks* marks);

}  // namespace tanzelot

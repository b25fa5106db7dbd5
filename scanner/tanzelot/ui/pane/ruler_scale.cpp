/*
 * Turns a preview length into ruler marks in two stages. ComputeRulerScale picks tick and label
 * steps from the vertical dimension, and BuildRulerMarks then walks one ruler with those steps and
 * turns positions into pixel offsets. Both leave their output untouched when they return false.
 */
#include "scanner/tanzelot/ui/pane/ruler_scale.h"

#include <cmath>
#include <iterator>
#include <numeric>
#include <utility>

#include "scanner/tanzelot/ui/pane/pane_layout.h"

namespace tanzelot {
namespace {

constexpr double kSteps[] = {1, 2, 2.5, 5, 10, 20, 25, 50, 100};
constexpr int32_t kLastStep = 100;

// Truncates, so 2.5 becomes a step of 2 although its spacing is judged as 2.5.
int32_t WholeStep(double step) { return static_cast<int32_t>(step + 0.005); }

bool PositiveFinite(double v) { return std::isfinite(v) && v > 0.0; }

}  // namespace

double RulerLength(double areaMm, int32_t unit, int32_t scalePercent) {
  const double units = unit == kUnitInches ? areaMm / 2.54 : areaMm;
  return units * scalePercent / 100.0;
}

bool ComputeRulerScale(double verticalLength, int32_t imageHeight, int32_t minLabelDistance, RulerScale* scale) {
  if (!PositiveFinite(verticalLength) || imageHeight <= 0) return false;
  auto spacing = [&](double step) { return imageHeight * step / verticalLength; };

  size_t tickIndex = 0;
  while (tickIndex < std::size(kSteps) && spacing(kSteps[tickIndex]) < 4.0) ++tickIndex;
  const int32_t tick = tickIndex < std::size(kSteps) ? WholeStep(kSteps[tickIndex]) : kLastStep;

  int32_t label = kLastStep;
  // Labels must fall on ticks, hence the remainder test. With 297 units on 594 pixels the tick
  // step is 2 (4 pixels); a minimum distance of 20 then gives label step 10.
  for (size_t i = tickIndex; i < std::size(kSteps); ++i) {
    if (spacing(kSteps[i]) >= minLabelDistance && WholeStep(kSteps[i]) % tick == 0) {
      label = WholeStep(kSteps[i]);
      break;
    }
  }

  RulerScale out;
  out.tickStep = tick;
  out.labelStep = label;
  // Ten ticks to the labelled tens: mark the fives with longer ticks.
  const int32_t tens = std::lcm(label, 10);
  if (tens / tick == 10) {
    out.tickLength = 4;
    out.fifthTickLength = 6;
  } else {
    out.tickLength = 5;
    out.fifthTickLength = 5;
  }
  *scale = out;
  return true;
}

bool BuildRulerMarks(double length, int32_t pixels, const RulerScale& scale, RulerMarks* marks) {
  if (!PositiveFinite(length) || pixels <= 0 || scale.tickStep <= 0 || scale.labelStep <= 0) return false;
  // Bounds the tick loop below by the pixel count.
  if (length / scale.tickStep > pixels) return false;
  RulerMarks out;
  auto offsetOf = [&](int64_t position) {
    return static_cast<int32_t>(position * static_cast<double>(pixels) / length);
  };
  int64_t index = 0;
  for (int64_t pos = 0; pos < length; pos += scale.tickStep, ++index) {
    out.ticks.push_back(RulerTick{offsetOf(pos), index % 5 == 0 ? scale.fifthTickLength : scale.tickLength});
  }
  for (int64_t pos = 0; pos < length; pos += scale.labelStep) {
    // A label step of 5 thus prints 0, 1, 2 at positions 0, 10, 20.
    if (pos % 10 == 0) out.labels.push_back(RulerLabel{offsetOf(pos), static_cast<int32_t>(pos / 10)});
  }
  *marks = std::move(out);
  return true;
}

}  // namespace tanzelot

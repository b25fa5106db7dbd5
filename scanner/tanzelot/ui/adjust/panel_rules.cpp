/*
 * Holds the panel's rules as plain functions of setting values, so they keep no state and can be
 * called in any order. Some decide whether a control applies and what it shows; the others compute
 * colours for the gradient bars and swatches. Only the swatch colours need outside help, from an
 * HSL filter made and freed within the call.
 */
#include "scanner/tanzelot/ui/adjust/panel_rules.h"

#include <algorithm>

#include "scanner/tanzelot/engine/filters/pixel/hsl_filter.h"

namespace tanzelot {
namespace {

constexpr int32_t kMonochrome = 1;
constexpr int32_t kTextMnph = 0x4D4E5048;
constexpr int32_t kTextMode = 0x54455854;
constexpr int32_t kDescreenLimit = 600;

uint32_t MapChannels(uint32_t colour, int delta) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    // Clamping before the shift keeps a channel from spilling into its neighbour: 250 + 16 gives
    // 255, 20 - 32 gives 0.
    const int channel = std::min(255, std::max(0, static_cast<int>((colour >> shift) & 0xFF) + delta));
    out |= static_cast<uint32_t>(channel) << shift;
  }
  return out;
}

}  // namespace

bool ContrastApplies(int32_t colorMode) {
  return colorMode != kMonochrome && colorMode != kTextMnph && colorMode != kTextMode;
}

DescreenView DescreenViewOf(int32_t resolution, int32_t stored) {
  if (resolution >= kDescreenLimit) return {0, false};
  return {stored, true};
}

BalanceRange BalanceRangeOf(int32_t stored) {
  if (stored >= 0 && stored <= 2) return {static_cast<int>(stored), false};
  return {0, true};
}

int GradientGrey(int x, int width) {
  // Rejecting widths below 4 also keeps the divisor from being 0.
  if (width < 4 || x < 1 || x > width - 2) return -1;
  // For width 103, x = 1 gives 0, x = 51 gives 127 and x = 101 gives 255.
  return ((x - 1) * 255) / (width - 3);
}

uint32_t SwatchLightEdge(uint32_t colour) { return MapChannels(colour, 16); }
uint32_t SwatchDarkEdge(uint32_t colour) { return MapChannels(colour, -32); }

std::array<uint8_t, 18> ComputeSwatchColours(int32_t hue, int32_t saturation, int32_t lightness) {
  std::array<uint8_t, 18> line = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 255};
  if (hue == 0 && saturation == 0 && lightness == 0) return line;
  const HslFilterParams params{hue, saturation, lightness, 24, 6, 1, 18};
  HslFilterHandle filter;
  // The filter changes the line in place; if creation fails, the pure colours stay.
  if (CreateHslFilter(params, &filter) == 0) ApplyHslFilter(filter.get(), line.data());
  FreeHslFilter(&filter);
  return line;
}

}  // namespace tanzelot

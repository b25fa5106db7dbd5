#pragma once
// The adjustment panel's rules that depend on other settings: the contrast group by
// the scan type, the descreen box by the resolution, the stored colour balance range,
// and the colours of the gradient bars and swatch edges.
#include <array>
#include <cstdint>

namespace tanzelot {

// Scan types without contrast (black and white, and the two text modes): the contrast
// controls are disabled and show 0 while the setting keeps its value.
bool ContrastApplies(int32_t colorMode);

// The descreen box: the stored choice and enabled below 600 dpi; at 600 and above "Off"
// and disabled (the setting itself is not changed).
struct DescreenView {
  int32_t shown = 0;
  bool enabled = true;
};
DescreenView DescreenViewOf(int32_t resolution, int32_t stored);

// A stored range outside 0..2 is shadows, written back as 0.
struct BalanceRange {
  int range = 0;
  bool rewrite = false;
};
BalanceRange BalanceRangeOf(int32_t stored);

// Grey level of column x (1..width - 2) of a gradient bar of the given width: black
// at the left, white at the right; -1 where no line is drawn (widths below 4 too).
int GradientGrey(int x, int width);

// The swatch edge: the light colour (each channel + 16, at most 255) and the dark one
// (each channel - 32, at least 0). Channels as 0xBBGGRR.
uint32_t SwatchLightEdge(uint32_t colour);
uint32_t SwatchDarkEdge(uint32_t colour);

// The six swatches (red, yellow, green, cyan, blue, magenta) as the hue, saturation and
// lightness sliders change them, as red, green, blue bytes; unchanged when all three
// are 0 or the filter cannot be made.
std::array<uint8_t, 18> ComputeSwatchColours(int32_t hue, int32_t saturation, int32_t lightness);

}  // namespace tanzelot

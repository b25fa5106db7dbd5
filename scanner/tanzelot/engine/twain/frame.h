#pragma once
// The scan frame, kept in inches, and its conversion to the host's units.
#include "common/twain/twain_types.h"

namespace tanzelot {

struct TwainFrame {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// The glass of the device.
constexpr double kDeviceWidthInches = 8.5;
constexpr double kDeviceHeightInches = 14.0;

// Units of ICAP_UNITS that frames are given in.
namespace units {
constexpr int kInches = 0;
constexpr int kCentimetres = 1;
constexpr int kPixels = 5;
}  // namespace units

// Inches to the unit (centimetres, or pixels at xResolution); any other unit gives 0.
double InchesToUnits(double inches, int unit, double xResolution);
// Back to inches; false for an unknown unit or a pixel unit without resolution.
bool UnitsToInches(double value, int unit, double xResolution, double* inches);

// A whole frame between inches and the host's units in FIX32.
twain::TW_FRAME FrameToHostUnits(const TwainFrame& inches, int unit, double xResolution);
bool FrameFromHostUnits(const twain::TW_FRAME& frame, int unit, double xResolution, TwainFrame* inches);

enum class FrameSetResult { kStored, kClipped, kRefused };

// The one setter of the current frame: a frame with negative or non-finite values, or
// with left >= right or top >= bottom, is refused; edges beyond the glass are moved onto
// it (clipped), and a frame left empty by that is refused.
FrameSetResult SetCurrentFrame(TwainFrame* current, const TwainFrame& inches);

}  // namespace tanzelot

/*
 * Holds the levels and the gamma position of the slider and converts between them and pixels.
 * Press picks a handle by hit test and remembers it, MoveTo turns pointer positions into a new
 * value for that handle, and EndDrag forgets it. The pixel positions depend on the size given to
 * SetClientSize, which must be current before they are used.
 */
#include "scanner/tanzelot/ui/slider/triangle_slider_model.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "scanner/tanzelot/ui/curve/pixel_to_value.h"

namespace tanzelot {

// Positions run against gamma: 0 gives 9990, the middle 8990 gives 1000 and 17980 gives 100. One
// half moves a thousandth per step, the other squeezes 8990 steps into 900 thousandths.
int TriangleSliderModel::GetGamma(int position) {
  const int x = kGammaPositionMax - position;
  if (x >= kGammaMiddle) return x - 7990;
  return x * 900 / 8991 + 100;
}

int TriangleSliderModel::SetGamma(int gamma) {
  if (gamma >= 1000) return 9990 - gamma;
  // 898201 is 100 * 8991 - 899, which rounds the division up so that GetGamma's truncation returns
  // the same gamma. 500 gives 3597299 / 900 = 3996, position 13984, and GetGamma(13984) is 500
  // again.
  return kGammaPositionMax - (gamma * 8991 - 898201) / 900;
}

void TriangleSliderModel::SetClientSize(int width, int height) {
  width_ = width;
  height_ = height;
}

// Half a height is kept free at both ends so the triangle's base fits. With width 276 and height
// 20, level 0 sits at 10 and level 255 at 265.
int TriangleSliderModel::BlackX() const {
  const int half = height_ / 2;
  return half + black * (width_ - 2 * half - 1) / 255;
}

int TriangleSliderModel::WhiteX() const {
  const int half = height_ / 2;
  return half + white * (width_ - 2 * half - 1) / 255;
}

int TriangleSliderModel::GammaX() const {
  const int q = height_ / 4;
  const int xb = BlackX();
  // The gamma track is inset by a quarter height from both neighbours, and the position is
  // relative, so the handle moves along when black or white moves.
  return xb + q + (WhiteX() - 2 * q - xb) * gammaPosition / kGammaPositionMax;
}

int TriangleSliderModel::HitTestHandle(int x) const {
  const int xb = BlackX(), xw = WhiteX(), xg = GammaX();
  // The reach widens by a pixel every two rows, so the first match is the nearest handle; at
  // height 20 it ends at 9 pixels.
  for (int i = 0; i < height_; ++i) {
    const int e = i / 2;
    if (ThreeHandles() && std::abs(x - xg) <= e) return kGamma;
    if (std::abs(x - xw) <= e) return kWhite;
    if (std::abs(x - xb) <= e) return kBlack;
  }
  return kNone;
}

bool TriangleSliderModel::Press(int x) {
  const int hit = HitTestHandle(x);
  if (hit == kNone) return false;
  drag_ = hit;
  return true;
}

// The distance between pointer and tip at the press is not kept, so the first move brings the tip
// to the pointer.
bool TriangleSliderModel::MoveTo(int x) {
  if (drag_ == kNone) return false;
  const int half = height_ / 2;
  const int track = width_ - 2 * half;
  switch (drag_) {
    case kBlack: {
      // Levels that leave no room between 0 and white - 8 (written by the parent) keep
      // black where it is rather than push it below 0.
      const std::optional<int> v = PixelToValue(256, x - half, track);
      if (v && white - kMinLevelGap >= 0) black = std::min(std::max(*v, 0), white - kMinLevelGap);
      break;
    }
    case kWhite: {
      const std::optional<int> v = PixelToValue(256, x - half, track);
      if (v && black + kMinLevelGap <= 255) white = std::min(std::max(*v, black + kMinLevelGap), 255);
      break;
    }
    case kGamma: {
      const int q = height_ / 4;
      const int xb = BlackX();
      const int offset = x - q - xb;
      const int length = WhiteX() - 2 * q - xb + 1;
      // A pixel stands for many positions, about 73 on a 246-pixel track, so scaling could miss
      // 8990. The middle pixel is therefore set to it directly, which makes gamma 1000 reachable.
      if (offset == length / 2) {
        gammaPosition = kGammaMiddle;
      } else if (const std::optional<int> v = PixelToValue(kGammaPositionMax + 1, offset, length)) {
        gammaPosition = std::min(std::max(*v, 0), kGammaPositionMax);
      }
      break;
    }
    default:
      break;
  }
  return true;
}

bool TriangleSliderModel::EndDrag() {
  if (drag_ == kNone) return false;
  drag_ = kNone;
  return true;
}

}  // namespace tanzelot

#include "scanner/tanzelot/ui/curve/tone_curve_model.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "scanner/tanzelot/engine/filters/lut/fourcc.h"
#include "scanner/tanzelot/engine/filters/lut/lut_filter.h"
#include "scanner/tanzelot/engine/filters/lut/tone_curve_filter.h"
#include "scanner/tanzelot/ui/curve/pixel_to_value.h"

namespace tanzelot {
namespace {

constexpr int kHitDistance = 2304;  // 48 pixels, in the squared measure of the hit test
constexpr int kGrabRadiusSquared = 9;
constexpr FilterPoint kDiagonal[5] = {{0, 0}, {64, 64}, {128, 128}, {192, 192}, {255, 255}};

int Clamp255(int v) { return std::min(std::max(v, 0), 255); }

// Clamps into [lo, hi]; an empty interval (hi < lo) clamps nothing.
int ClampIfOrdered(int v, int lo, int hi) { return hi < lo ? v : std::min(std::max(v, lo), hi); }

}  // namespace

ToneCurveModel::ToneCurveModel() = default;

bool ToneCurveModel::SetPoints(int count, const CurvePoint* points) {
  if (count < kMinCurvePoints || count > kMaxCurvePoints || points == nullptr) return false;
  points_.fill(CurvePoint{});
  std::copy(points, points + count, points_.begin());
  count_ = count;
  selected_ = std::min(selected_, count_ - 1);
  drag_ = -1;
  hover_ = -1;
  RebuildLut();
  return true;
}

bool ToneCurveModel::SetPoints(const std::vector<CurvePoint>& points) {
  return SetPoints(static_cast<int>(points.size()), points.data());
}

std::vector<CurvePoint> ToneCurveModel::GetPoints() const {
  return std::vector<CurvePoint>(points_.begin(), points_.begin() + count_);
}

bool ToneCurveModel::SetMode(int mode) {
  if (mode == mode_) return false;
  mode_ = mode;
  RebuildLut();
  return true;
}

bool ToneCurveModel::SetValue(int value) {
  if (value == value_) return false;
  value_ = value;
  if (mode_ != curve_mode::kValueInput) return false;
  RebuildLut();
  return true;
}

int ToneCurveModel::RebuildLut() {
  std::unique_ptr<LutFilterChain> chain;
  if (CreateFilterChain(&chain) != 0 || !chain) return 1;
  std::unique_ptr<LutFilter> filter;
  if (CreateEmptyFilter(&filter) != 0 || !filter || CreateCurveFilter(filter.get()) != 0) {
    FreeFilterChain(&chain);
    return 1;
  }
  int result = 0;
  switch (mode_) {
    case curve_mode::kValueInput:
      SetIntProperty(filter.get(), lut_key::kCurS, curve_style::kGamma);
      SetIntProperty(filter.get(), lut_key::kCurV, value_);
      for (int i = 0; i < 5; ++i) SetPointProperty(filter.get(), lut_key::kCurvePoints[i], kDiagonal[i].x, kDiagonal[i].y);
      break;
    case curve_mode::kFolded:
    case curve_mode::kCurved:
      SetIntProperty(filter.get(), lut_key::kCurS,
                     mode_ == curve_mode::kFolded ? curve_style::kPolyline : curve_style::kSpline);
      SetIntProperty(filter.get(), lut_key::kCurV, 0);
      // The filter has keys for five points; further points are not passed.
      for (int i = 0; i < std::min(count_, 5); ++i) {
        SetPointProperty(filter.get(), lut_key::kCurvePoints[i], static_cast<float>(points_[i].x),
                         static_cast<float>(points_[i].y));
      }
      break;
    case 0:
    case 1:
      SetIntProperty(filter.get(), lut_key::kCurS, 0);
      SetIntProperty(filter.get(), lut_key::kCurV, 0);
      for (int i = 0; i < 5; ++i) SetPointProperty(filter.get(), lut_key::kCurvePoints[i], kDiagonal[i].x, kDiagonal[i].y);
      break;
    default:
      result = 2;
      break;
  }
  if (AppendFilter(chain.get(), std::move(filter)) != 0 && result == 0) result = 1;
  if (result == 0) {
    std::array<uint8_t, 256> r{}, g{}, b{};
    LutSet set;
    set.r = r.data();
    set.g = g.data();
    set.b = b.data();
    if (ApplyFilterChain(chain.get(), &set) == 0) {
      std::copy(r.begin(), r.end(), table_.begin());
    } else {
      result = 1;
    }
  }
  FreeFilterChain(&chain);
  return result;
}

void ToneCurveModel::SetClientSize(int width, int height) {
  innerWidth_ = width - 2 * kFrame;
  innerHeight_ = height - 2 * kFrame;
}

PixelPoint ToneCurveModel::PointPixel(const CurvePoint& point) const {
  const int bottom = innerTop() + innerHeight_;
  return {innerLeft() + (innerWidth_ - 1) * point.x / 255, bottom - 1 - (innerHeight_ - 1) * point.y / 255};
}

int ToneCurveModel::HitTest(int x, int y) const {
  if (mode_ == curve_mode::kValueInput || count_ < kMinCurvePoints) return -1;
  const std::optional<int> column = PixelToValue(256, x - innerLeft(), innerWidth_);
  const std::optional<int> row = PixelToValue(256, innerTop() + innerHeight_ - y - 1, innerHeight_);
  if (!column || !row) return -1;
  const int d = *column, f = *row;
  if (d <= points_[0].x) return 0;
  if (d >= points_[count_ - 1].x) return count_ - 1;
  int best = -1;
  int bestMeasure = 0;
  for (int j = 0; j < count_; ++j) {
    const int xj = points_[j].x, yj = points_[j].y;
    const int measure = (yj - f) * (yj - f) + 9 * (xj - d) * (xj - d);
    if (measure > kHitDistance) continue;
    const bool ownStretch = xj == d || (xj > d && (j == 0 || d >= points_[j - 1].x + 1)) ||
                            (xj < d && (j == count_ - 1 || d <= points_[j + 1].x - 1));
    if (!ownStretch) continue;
    if (best < 0 || measure < bestMeasure) {
      best = j;
      bestMeasure = measure;
    }
  }
  return best;
}

bool ToneCurveModel::Press(int x, int y) {
  const int hit = HitTest(x, y);
  if (hit < 0) return false;
  drag_ = hit;
  selected_ = hit;
  const PixelPoint at = PointPixel(points_[hit]);
  const int dx = x - at.x, dy = y - at.y;
  if (dx * dx + dy * dy <= kGrabRadiusSquared) {
    dragDx_ = dx;
    dragDy_ = dy;
  } else {
    dragDx_ = dragDy_ = 0;
  }
  RebuildLut();
  return true;
}

bool ToneCurveModel::MoveTo(int x, int y) {
  hover_ = HitTest(x, y);
  if (drag_ < 0) return false;
  const int px = std::max(0, std::min(x - dragDx_ - innerLeft(), innerWidth_ - 1));
  const int py = std::max(0, std::min(y - dragDy_ - innerTop(), innerHeight_ - 1));
  const CurvePoint& p = points_[drag_];
  const int newX = PixelToValue(256, px, innerWidth_).value_or(p.x);
  const int newY = PixelToValue(256, innerHeight_ - py - 1, innerHeight_).value_or(p.y);
  return MovePoint(drag_, newX, newY);
}

bool ToneCurveModel::MovePoint(int i, int x, int y) {
  CurvePoint& p = points_[i];
  const int lo = i == 0 ? 0 : points_[i - 1].x + kMinGap;
  const int hi = i == count_ - 1 ? 255 : points_[i + 1].x - kMinGap;
  // Neighbours closer than twice the gap leave no room: the point keeps its x rather
  // than jump past a neighbour (x must never decrease along the list).
  const int newX = hi < lo ? p.x : Clamp255(ClampIfOrdered(x, lo, hi));
  const int newY = Clamp255(y);
  if (newX == p.x && newY == p.y) return false;
  p = {newX, newY};
  RebuildLut();
  return true;
}

bool ToneCurveModel::EndDrag() {
  if (drag_ < 0) return false;
  drag_ = -1;
  return true;
}

CurveKeyAction ToneCurveModel::Key(CurveKey key, bool ctrl, bool shift) {
  if (key == CurveKey::kTab) {
    if (!ctrl) return shift ? CurveKeyAction::kPreviousControl : CurveKeyAction::kNextControl;
    if (count_ < 1) return CurveKeyAction::kNone;
    selected_ = shift ? (selected_ + count_ - 1) % count_ : (selected_ + 1) % count_;
    return CurveKeyAction::kChanged;
  }
  if (key == CurveKey::kOther) return CurveKeyAction::kDefault;
  if (count_ < kMinCurvePoints || selected_ < 0 || selected_ >= count_) return CurveKeyAction::kNone;
  const CurvePoint p = points_[selected_];
  int x = p.x, y = p.y;
  switch (key) {
    case CurveKey::kLeft: --x; break;
    case CurveKey::kRight: ++x; break;
    case CurveKey::kUp: ++y; break;
    case CurveKey::kDown: --y; break;
    default: break;
  }
  return MovePoint(selected_, x, y) ? CurveKeyAction::kChanged : CurveKeyAction::kNone;
}

bool ToneCurveModel::Readout(bool focused, bool cursorKnown, int cursorX, int cursorY, int* x, int* y) const {
  *x = *y = -1;
  if (focused) {
    if (count_ < 1) return false;
    *x = points_[selected_].x;
    *y = points_[selected_].y;
    return true;
  }
  if (!cursorKnown) return false;
  const bool inside = cursorX >= innerLeft() && cursorX < innerLeft() + innerWidth_ && cursorY >= innerTop() &&
                      cursorY < innerTop() + innerHeight_;
  if (!inside) return false;
  const std::optional<int> value = PixelToValue(256, cursorX - innerLeft(), innerWidth_);
  if (!value || *value < 0 || *value > 255) return false;
  *x = *value;
  *y = table_[*value];
  return true;
}

std::vector<PixelPoint> ToneCurveModel::CurveVertices() const {
  std::vector<PixelPoint> vertices;
  const int left = innerLeft();
  const int bottom = innerTop() + innerHeight_;
  if (innerWidth_ >= 256) {
    vertices.reserve(256);
    for (int i = 0; i < 256; ++i) {
      vertices.push_back({left + i * (innerWidth_ - 1) / 255, bottom - (innerHeight_ - 1) * table_[i] / 255 - 1});
    }
    return vertices;
  }
  // The narrow path samples one value per column of the square area; a side of one
  // pixel or less leaves nothing to interpolate over.
  const int s = innerWidth_;
  if (s <= 1) return vertices;
  std::vector<int> heights(s);
  for (int c = 0; c < s; ++c) {
    const int t = c * 255, k = t / (s - 1), r = t % (s - 1);
    heights[c] = r == 0 ? table_[k] * (s - 1) / 255 : (table_[k + 1] * r + table_[k] * (s - 1 - r)) / 255;
  }
  // Control points, each right after the sample of its column unless it equals it;
  // taken from last to first, so points sharing a column end up in list order.
  std::vector<std::vector<int>> extras(s);
  if (mode_ != curve_mode::kValueInput) {
    for (int i = count_ - 1; i >= 0; --i) {
      const int column = (s - 1) * points_[i].x / 255;
      const int height = (s - 1) * points_[i].y / 255;
      if (column < 0 || column >= s || heights[column] == height) continue;
      extras[column].insert(extras[column].begin(), height);
    }
  }
  for (int c = 0; c < s; ++c) {
    vertices.push_back({left + c, bottom - heights[c] - 1});
    for (int h : extras[c]) vertices.push_back({left + c, bottom - h - 1});
  }
  return vertices;
}

}  // namespace tanzelot

#include "scanner/tanzelot/ui/curve/curve_points_text.h"

#include <algorithm>

#include "scanner/tanzelot/engine/settings/curve_text.h"

namespace tanzelot {

std::vector<CurvePoint> DefaultCurvePoints() { return {{0, 0}, {64, 64}, {128, 128}, {192, 192}, {255, 255}}; }

std::vector<CurvePoint> CurvePointsFromSettings(int count, const std::string& text) {
  const int wanted = std::min(count, kStoredCurvePoints);
  std::vector<CurvePoint> points;
  size_t pos = 0;
  while (static_cast<int>(points.size()) < wanted) {
    // Every number but the very first follows a comma.
    const auto number = [&](int* out) {
      if (pos > 0) {
        if (pos >= text.size() || text[pos] != ',') return false;
        ++pos;
      }
      return ReadCurveNumber(text, &pos, out);
    };
    CurvePoint point;
    if (!number(&point.x) || !number(&point.y)) break;
    points.push_back(point);
  }
  if (static_cast<int>(points.size()) < kMinCurvePoints) return DefaultCurvePoints();
  int previousX = 0;
  for (const CurvePoint& p : points) {
    if (p.x < previousX || p.x > 255 || p.y < 0 || p.y > 255) return DefaultCurvePoints();
    previousX = p.x;
  }
  return points;
}

std::string CurvePointsText(const std::vector<CurvePoint>& points) {
  std::string text;
  for (const CurvePoint& p : points) {
    text += std::to_string(p.x) + "," + std::to_string(p.y) + ",";
  }
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace tanzelot

// Feeds arbitrary stored point counts and texts to the reading of the tone-curve
// settings and checks what the control must always get: two to five points in order
// within 0..255 that it accepts, that write back as text it reads the same, and that
// drags and keys keep in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "scanner/tanzelot/engine/settings/settings_routines.h"
#include "scanner/tanzelot/ui/curve/curve_points_text.h"
#include "scanner/tanzelot/ui/curve/tone_curve_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first line is the count, the rest the text.
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string countText = input.substr(0, newline);
  const std::string text = newline == std::string::npos ? std::string() : input.substr(newline + 1);
  const int count = static_cast<int>(std::strtol(countText.c_str(), nullptr, 10));

  const std::vector<tanzelot::CurvePoint> points = tanzelot::CurvePointsFromSettings(count, text);
  CHECK(points.size() >= 2 && points.size() <= 5);
  for (size_t i = 0; i < points.size(); ++i) {
    CHECK(points[i].x >= 0 && points[i].x <= 255 && points[i].y >= 0 && points[i].y <= 255);
    CHECK(i == 0 || points[i].x >= points[i - 1].x);
  }
  const std::string stored = tanzelot::CurvePointsText(points);
  CHECK(tanzelot::CurvePointsFromSettings(static_cast<int>(points.size()), stored) == points);
  if (points.size() == 5) CHECK(tanzelot::ToneCurveTextValid(5, stored));

  // The control takes the points and keeps them in order through a drag of every point
  // and a few keys, whatever the size of its window.
  tanzelot::ToneCurveModel model;
  model.SetClientSize(static_cast<int>(size % 300), static_cast<int>(size % 300));
  CHECK(model.SetPoints(points));
  for (int i = 0; i < model.count(); ++i) {
    const tanzelot::PixelPoint at = model.PointPixel(model.point(i));
    if (model.Press(at.x, at.y)) {
      model.MoveTo(at.x + static_cast<int>(size % 97) - 48, at.y - static_cast<int>(size % 31));
      model.EndDrag();
    }
    model.Key(tanzelot::CurveKey::kLeft, false, false);
    model.Key(tanzelot::CurveKey::kTab, true, false);
  }
  const std::vector<tanzelot::CurvePoint> after = model.GetPoints();
  for (size_t i = 1; i < after.size(); ++i) CHECK(after[i].x >= after[i - 1].x);
  model.CurveVertices();
  return 0;
}

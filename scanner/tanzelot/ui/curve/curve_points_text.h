#pragma once
// The tone-curve points as the settings hold them: a count and the text "x,y,x,y,...".
// Favourites and the registry can hold any count or text, so what is read back is
// checked before the curve control gets it.
#include <string>
#include <vector>

#include "scanner/tanzelot/ui/curve/curve_point.h"

namespace tanzelot {

// The five diagonal points every curve starts with.
std::vector<CurvePoint> DefaultCurvePoints();

// The points to show for a stored count and text: min(count, pairs present, 5) points,
// at least two, every coordinate 0..255 and x never decreasing; anything else gives the
// default five. Pairs are read up to the first one that is not "x,y" with commas
// between.
std::vector<CurvePoint> CurvePointsFromSettings(int count, const std::string& text);

// The text the panel stores for a point list: "x,y," per point, the final comma removed.
std::string CurvePointsText(const std::vector<CurvePoint>& points);

}  // namespace tanzelot

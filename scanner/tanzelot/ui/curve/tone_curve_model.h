#pragma once
// What the tone curve control decides without a window: its points, mode and value,
// the 256-entry curve the scan pipeline will apply, the hit test, mouse drags and arrow
// keys with their bounds, the read-out and the vertices of the drawn curve. The window
// (my_tone_curve_win) turns messages into these calls and the answers into focus,
// capture, cursor, notifications and paint.
#include <array>
#include <vector>

#include "scanner/tanzelot/ui/curve/curve_point.h"

namespace tanzelot {

// Curve styles of the control: 2 value input (no points), 3 folded line, 4 curved line;
// 0 and 1 give the identity.
namespace curve_mode {
constexpr int kValueInput = 2;
constexpr int kFolded = 3;
constexpr int kCurved = 4;
}  // namespace curve_mode

// Keys the control handles itself.
enum class CurveKey { kLeft, kRight, kUp, kDown, kTab, kOther };

// What a key asks of the window.
enum class CurveKeyAction {
  kDefault,          // not ours: default handling
  kNone,             // ours, nothing changed
  kChanged,          // a point or the selection changed: repaint, notify with 0
  kNextControl,      // plain Tab: focus to the next control
  kPreviousControl,  // Shift+Tab: focus to the previous control
};

struct PixelPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const PixelPoint& a, const PixelPoint& b) { return a.x == b.x && a.y == b.y; }
};

class ToneCurveModel {
 public:
  // The frame around the drawing area, in pixels on each side.
  static constexpr int kFrame = 3;
  // Neighbouring points the user moves stay this far apart in x.
  static constexpr int kMinGap = 4;

  ToneCurveModel();

  // Replaces the points and rebuilds the curve. A count outside 2..16 is refused
  // (false, nothing changes): fewer than two points leave the hit test no ends to use.
  bool SetPoints(int count, const CurvePoint* points);
  bool SetPoints(const std::vector<CurvePoint>& points);
  std::vector<CurvePoint> GetPoints() const;
  int count() const { return count_; }
  const CurvePoint& point(int i) const { return points_[i]; }

  // True when the mode changed (the curve was rebuilt; the window repaints and sets its
  // tab stop: none in mode 2).
  bool SetMode(int mode);
  int mode() const { return mode_; }
  // True when the value changed and the curve shows it (mode 2): the window repaints.
  bool SetValue(int value);
  int value() const { return value_; }

  // 0 success, 1 no memory or no filter chain, 2 a mode outside 0..4 (the table is then
  // left as it was).
  int RebuildLut();
  const std::array<int, 256>& table() const { return table_; }

  // The client size; the drawing area is that shrunk by kFrame on every side.
  void SetClientSize(int width, int height);
  int innerLeft() const { return kFrame; }
  int innerTop() const { return kFrame; }
  int innerWidth() const { return innerWidth_; }
  int innerHeight() const { return innerHeight_; }
  // Where a value pair lies in client pixels.
  PixelPoint PointPixel(const CurvePoint& point) const;

  // The point under a client pixel, or -1.
  int HitTest(int x, int y) const;

  // Mouse. Press: false when nothing was hit; else the point is dragged and selected and
  // the window takes focus and capture, notifies with 0, repaints and calls MoveTo with
  // the same position. MoveTo: true when the dragged point moved (notify with 1,
  // repaint). EndDrag: true when a drag ended (notify with 3, release the capture).
  bool Press(int x, int y);
  bool MoveTo(int x, int y);
  bool EndDrag();
  bool dragging() const { return drag_ >= 0; }
  int hover() const { return hover_; }
  int selected() const { return selected_; }

  CurveKeyAction Key(CurveKey key, bool ctrl, bool shift);

  // The pair the panel shows under the curve: the selected point while focused, else the
  // value under the cursor and its curve output, else false (both -1).
  bool Readout(bool focused, bool cursorKnown, int cursorX, int cursorY, int* x, int* y) const;

  // The curve as client-pixel vertices: one per input value on a wide area, one per
  // column on a narrow (square) one with the control points added. Empty when the area
  // is too small to draw.
  std::vector<PixelPoint> CurveVertices() const;

 private:
  // Moves point i to (x, y) within its bounds; true when it changed.
  bool MovePoint(int i, int x, int y);

  int drag_ = -1;
  int hover_ = -1;
  int selected_ = 0;
  int count_ = 0;
  std::array<CurvePoint, kMaxCurvePoints> points_{};
  std::array<int, 256> table_{};
  int dragDx_ = 0;
  int dragDy_ = 0;
  int mode_ = curve_mode::kCurved;
  int value_ = 20;
  int innerWidth_ = 0;
  int innerHeight_ = 0;
};

}  // namespace tanzelot

#pragma once
// A rectangle in pixels or layout units: left and top inside, right and bottom outside.
namespace fax {

struct CoverRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  friend bool operator==(const CoverRect& a, const CoverRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};

}  // namespace fax

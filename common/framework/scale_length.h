#pragma once
// A length or coordinate of a window times a dialog's scale factor, truncated toward
// zero to whole pixels (a negative coordinate stays as near to zero as a positive one).
// The factor is one the dialog ratio parser accepted (0.5 to 4).
namespace tanz {

inline int ScaleLength(int length, double factor) { return static_cast<int>(length * factor); }

}  // namespace tanz

#pragma once
// The two pattern strips the marching ants are copied from (4 black and 4 white pixels,
// repeating): a horizontal one as wide as the pane and a vertical one as high. Copying
// prepared strips keeps the 60 ms redraw cheap.
#include <windows.h>

#include <cstdint>

#include "common/win/unique_handle.h"
#include "scanner/tanzelot/ui/pane/marching_ants.h"
#include "scanner/tanzelot/ui/pane/pixel_rect.h"

namespace tanzelot {

class AntStrips {
 public:
  // False (no ants are drawn) when a strip could not be made or a size is not positive.
  bool Make(int32_t paneWidth, int32_t paneHeight);
  bool Ready() const { return horizontal_ && vertical_; }

  // Copies the frame's four sides from the strips at the given offsets. Each copy is cut
  // to what the strip holds past its offset.
  void Draw(HDC dc, const PixelRect& frame, const AntOffsets& offsets) const;

 private:
  tanz::UniqueBitmap horizontal_;
  tanz::UniqueBitmap vertical_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace tanzelot

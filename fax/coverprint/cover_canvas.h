#pragma once
// What the printed cover page needs from a drawing surface. The page's layout is decided
// without Windows headers against this interface; a GDI canvas draws it onto a printer's
// device context, and tests record it.
#include <string>
#include <string_view>

#include "fax/coverprint/cover_rect.h"
#include "fax/coverprint/logo_bitmap.h"
#include "fax/coverprint/print_layout.h"

namespace fax {

struct CanvasFont {
  std::u16string face;
  int charset = 0;
  int weight = 400;
  int height = 0;  // character height in pixels
  int width = 0;   // average character width in pixels; 0: the face's own for the height
};

struct TextExtent {
  int width = 0;
  int height = 0;
};

enum class TextAlign { kLeft, kCentre };  // x is the left edge or the centre

enum class TextInk {
  kBlack,        // black on a transparent background
  kWhite,        // white on a transparent background (over the title box)
  kBlackOpaque,  // black on white, the background filled
};

class CoverCanvas {
 public:
  virtual ~CoverCanvas() = default;
  // Later texts and measurements use this font.
  virtual void SetFont(const CanvasFont& font) = 0;
  virtual TextExtent Measure(std::u16string_view text) = 0;
  // `y` is the top of the text.
  virtual void Text(int x, int y, std::u16string_view text, TextAlign align, TextInk ink) = 0;
  virtual void FillBlack(const CoverRect& rect) = 0;
  virtual void Line(const PrintLine& line, int penWidth) = 0;
  // The whole bitmap stretched into `target`.
  virtual void Logo(const CoverRect& target, const LogoBitmap& logo) = 0;
};

}  // namespace fax

#pragma once
// The cover page drawn onto a device context: a printer's, or a metafile's in tests.
#include <windows.h>

#include "common/win/gdi_scope.h"
#include "common/win/unique_handle.h"
#include "fax/coverprint/cover_canvas.h"

namespace fax {

class GdiCoverCanvas : public CoverCanvas {
 public:
  // `dc` is not owned; its text state, font and pen are given back when this ends.
  explicit GdiCoverCanvas(HDC dc);
  ~GdiCoverCanvas() override;
  GdiCoverCanvas(const GdiCoverCanvas&) = delete;
  GdiCoverCanvas& operator=(const GdiCoverCanvas&) = delete;

  void SetFont(const CanvasFont& font) override;
  TextExtent Measure(std::u16string_view text) override;
  void Text(int x, int y, std::u16string_view text, TextAlign align, TextInk ink) override;
  void FillBlack(const CoverRect& rect) override;
  void Line(const PrintLine& line, int penWidth) override;
  void Logo(const CoverRect& target, const LogoBitmap& logo) override;

 private:
  HDC dc_;
  tanz::ScopedTextState textState_;
  UINT align_;
  HGDIOBJ originalFont_;
  HGDIOBJ originalPen_;
  tanz::UniqueFont font_;  // selected while held; the original goes back before it is freed
  tanz::UniquePen pen_;
  int penWidth_ = -1;
};

}  // namespace fax

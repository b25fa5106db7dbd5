#pragma once
// A canvas that keeps what the cover page draws, for tests and fuzzing. Text is measured
// as half the font height per character by the font height, so positions that depend on
// text sizes are known in advance.
#include <climits>
#include <string>
#include <vector>

#include "fax/coverprint/cover_canvas.h"

namespace testbed {

struct CanvasOp {
  enum class Kind { kText, kFill, kLine, kLogo } kind = Kind::kText;
  fax::CanvasFont font;  // of texts
  int x = 0, y = 0;      // of texts
  std::u16string text;
  fax::TextAlign align = fax::TextAlign::kLeft;
  fax::TextInk ink = fax::TextInk::kBlack;
  fax::CoverRect rect;   // of fills and logos
  fax::PrintLine line{};
  int penWidth = 0;
};

class RecordingCanvas : public fax::CoverCanvas {
 public:
  void SetFont(const fax::CanvasFont& font) override { font_ = font; }
  fax::TextExtent Measure(std::u16string_view text) override {
    const long long width = static_cast<long long>(text.size()) * (font_.height / 2);
    return {width > INT_MAX ? INT_MAX : static_cast<int>(width), font_.height};
  }
  void Text(int x, int y, std::u16string_view text, fax::TextAlign align, fax::TextInk ink) override {
    CanvasOp op;
    op.kind = CanvasOp::Kind::kText;
    op.font = font_;
    op.x = x;
    op.y = y;
    op.text = std::u16string(text);
    op.align = align;
    op.ink = ink;
    ops.push_back(op);
  }
  void FillBlack(const fax::CoverRect& rect) override {
    CanvasOp op;
    op.kind = CanvasOp::Kind::kFill;
    op.rect = rect;
    ops.push_back(op);
  }
  void Line(const fax::PrintLine& line, int penWidth) override {
    CanvasOp op;
    op.kind = CanvasOp::Kind::kLine;
    op.line = line;
    op.penWidth = penWidth;
    ops.push_back(op);
  }
  void Logo(const fax::CoverRect& target, const fax::LogoBitmap&) override {
    CanvasOp op;
    op.kind = CanvasOp::Kind::kLogo;
    op.rect = target;
    ops.push_back(op);
  }

  std::vector<CanvasOp> ops;

 private:
  fax::CanvasFont font_;
};

}  // namespace testbed

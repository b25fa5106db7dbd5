#pragma once
// The cover-sheet page's preview of a template style: the title, the style's lines, the
// bottom line, the subject, date, sender and recipient blocks with fixed English labels,
// drawn onto a canvas paper where one layout unit is one pixel.
#include <string>
#include <vector>

#include "fax/coverprint/cover_canvas.h"
#include "fax/coverprint/cover_rect.h"
#include "fax/coverprint/cover_template.h"
#include "fax/recipients/records.h"

namespace fax {

struct PreviewTemplateContent {
  int width = 0;   // canvas paper in pixels, its top-left corner at (0, 0)
  int height = 0;
  TemplateDefine define;
  TemplateStyle style;
  CoverPageSettings settings{};
  std::u16string dateLine;  // "DATE TIME: ..." ready to draw
  bool japanese = false;    // the library's locale word is "JAPAN": narrower title, other subject face
  int maxRecipients = 10;   // more recipients show as the single "all users" line
  // In drawing order: manual recipients and group members, then the chosen persons,
  // which start at `firstChosenPerson`.
  std::vector<AddressEntry> recipients;
  std::size_t firstChosenPerson = 0;
};

// The canvas paper for a paper outline in the control: every coordinate times 6/5.
CoverRect PreviewCanvasPaper(const CoverRect& outline);

// "DATE TIME: yyyy.mm.dd hh:mm:ss".
std::u16string PreviewDateLine(int year, int month, int day, int hour, int minute, int second);

void DrawPreviewTemplate(CoverCanvas& canvas, const PreviewTemplateContent& content);

}  // namespace fax

#pragma once
// The cover-sheet template: section "DEFINE" with the fonts and the number of styles, and
// one section "STYLE" n per style with its title and straight lines (layout units).
#include <string>
#include <vector>

#include "fax/coverprint/profile_reader.h"

namespace fax {

// Lines read per style at most: the page is 130 units long, so a real template has a few
// dozen; a huge "LINE_COUNT" would otherwise keep the reader and the drawing busy for hours.
constexpr int kMaxTemplateLines = 1000;

struct TemplateDefine {
  std::u16string fontName = u"Arial";
  int charset = 0;
  int styleCount = 0;  // 0 to 9
};

struct TemplateLine {
  int sx = 0, sy = 0, ex = 0, ey = 0;  // a negative value is measured from the far edge
};

struct TemplateStyle {
  std::u16string title = u"FAX";
  int titleFontSize = 0;
  bool centred = false;  // "ALIGN" "CENTER"; otherwise the title starts at titleX
  int titleX = 0;
  int titleY = 0;
  bool rectangle = false;  // white title on a black box
  std::vector<TemplateLine> lines;
};

TemplateDefine ReadTemplateDefine(const ProfileReader& profile);

// Style `style` (its section need not exist: the defaults then apply). LINE_COUNT is
// taken between 0 and kMaxTemplateLines.
TemplateStyle ReadTemplateStyle(const ProfileReader& profile, int style);

}  // namespace fax

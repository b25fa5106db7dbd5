/*
 * Turns template profile entries into plain structs, with a default for each key, so a missing
 * section still gives a usable style.
 */
#include "fax/coverprint/cover_template.h"

#include <algorithm>

#include "fax/coverprint/cover_clamps.h"

namespace fax {

TemplateDefine ReadTemplateDefine(const ProfileReader& profile) {
  TemplateDefine define;
  define.fontName = profile.String("DEFINE", "FONTNAME", u"Arial");
  define.charset = profile.Int("DEFINE", "CHARSET", 0);
  define.styleCount = ClampStyleCount(profile.Int("DEFINE", "COUNT", 0));
  return define;
}

TemplateStyle ReadTemplateStyle(const ProfileReader& profile, int style) {
  // Style 3 reads section "STYLE3".
  const std::string section = "STYLE" + std::to_string(style);
  TemplateStyle out;
  out.title = profile.String(section, "TITLE_STRING", u"FAX");
  out.titleFontSize = profile.Int(section, "TITLE_FONTSIZE", 0);
  // The comparison is exact: "center" in lower case counts as left.
  out.centred = profile.String(section, "ALIGN", u"LEFT") == u"CENTER";
  out.titleX = profile.Int(section, "TITLE_X", 0);
  out.titleY = profile.Int(section, "TITLE_Y", 0);
  out.rectangle = profile.Int(section, "RECTANGLE", 0) != 0;
  // A count of 5000 becomes 1000 and -3 becomes 0, so the cast for reserve cannot wrap.
  const int count = std::clamp(profile.Int(section, "LINE_COUNT", 0), 0, kMaxTemplateLines);
  out.lines.reserve(static_cast<std::size_t>(count));
  // Keys count from 1, as in LINE1_SX; a missing key reads as 0 and does not end the list.
  for (int i = 1; i <= count; ++i) {
    const std::string line = "LINE" + std::to_string(i);
    out.lines.push_back({profile.Int(section, line + "_SX", 0), profile.Int(section, line + "_SY", 0),
                         profile.Int(section, line + "_EX", 0), profile.Int(section, line + "_EY", 0)});
  }
  return out;
}

}  // namespace fax

#pragma once
// The ranges of the cover-sheet values. The page's zoom edit stores what is typed and
// raises it only when it loses the focus, but Enter accepts the sheet before that, so
// the ranges are applied again where the values are read and accepted.
#include <string>
#include <string_view>

#include "fax/recipients/records.h"

namespace fax {

constexpr int kMinZoom = 10;
constexpr int kMaxZoom = 400;
constexpr int kMaxPercent = 100;
constexpr int kMaxStyles = 9;  // the string table names nine styles

int ClampZoom(int zoom);
int ClampPercent(int percent);
// The template's "COUNT" as a number of styles, 0 to 9.
int ClampStyleCount(int count);
// A stored style outside 0 to `styleCount` reads as none.
int StyleOrNone(int style, int styleCount);

// The values of `settings` brought into their ranges: paper Letter when a side is not
// positive, zoom, X, Y, and the style against `styleCount`.
void ClampCoverSettings(CoverPageSettings& settings, int styleCount);

// The same for the settings the cover-sheet program prints. The style was chosen on the
// send-options page from the fax driver's template; the program's own template may
// count fewer styles or none, so only the nine styles any page can offer bound it.
void ClampPrintedCoverSettings(CoverPageSettings& settings);

// A number edit of the page: the value of its text (decimal digits only; any other text
// reads as 0), capped at `cap`, and the text the edit should show for it.
struct EditNumber {
  int value;
  std::u16string text;
};
EditNumber NormaliseEditNumber(std::u16string_view text, int cap);

}  // namespace fax

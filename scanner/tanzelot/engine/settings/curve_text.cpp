/*
 * Reads one signed decimal number from a text at a caller-held position, so repeated calls can
 * walk through a list; the separators between numbers are left to the caller.
 */
#include "scanner/tanzelot/engine/settings/curve_text.h"

namespace tanzelot {

bool ReadCurveNumber(const std::string& text, size_t* pos, int* out) {
  size_t i = *pos;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t digits = i;
  long value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // Growth stops at six digits while the rest is still consumed: "1234567" gives 123456, so a
    // long run of digits cannot overflow.
    if (value < 100000) value = value * 10 + (text[i] - '0');
    ++i;
  }
  if (i == digits) return false;
  *out = static_cast<int>(negative ? -value : value);
  *pos = i;
  return true;
}

}  // namespace tanzelot

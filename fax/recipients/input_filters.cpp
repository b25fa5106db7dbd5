/*
 * Checks text character by character against the set a filter keeps and reports the first one
 * outside it.
 */
#include "fax/recipients/input_filters.h"

namespace fax {
namespace {

bool Keeps(InputFilter filter, char16_t c) {
  const bool digit = c >= u'0' && c <= u'9';
  switch (filter) {
    case InputFilter::kSeparators:
      return c != u',' && c != u'"';
    case InputFilter::kFaxNumber:
      return digit || c == u' ' || c == u'#' || c == u'*' || c == u'+' || c == u'-' || c == u'P';
    case InputFilter::kEmail:
      // Code 64 is "@", directly before "A", so one range up to 90 covers it and the capitals.
      return digit || c == u'-' || c == u'.' || c == u'_' || (c >= 64 && c <= 90) || (c >= u'a' && c <= u'z');
  }
  return true;
}

}  // namespace

std::size_t FirstRejected(InputFilter filter, std::u16string_view text) {
  // Characters past the limit are not looked at, so npos vouches only for the first 256.
  if (text.size() > kFilteredChars) text = text.substr(0, kFilteredChars);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!Keeps(filter, text[i])) return i;
  }
  return std::u16string_view::npos;
}

}  // namespace fax

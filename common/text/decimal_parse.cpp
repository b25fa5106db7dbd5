/*
 * Checks the text against a small decimal grammar and only then converts it with std::from_chars.
 * ParseDecimal trims the blanks and takes off one sign before the check, so a second sign or a
 * blank inside the number is refused.
 */
#include "common/text/decimal_parse.h"

#include <charconv>
#include <cstddef>
#include <system_error>

namespace tanz {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t CountDigits(std::string_view text, std::size_t from) {
  std::size_t at = from;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at - from;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// True when the whole text is digits[.digits][exponent] with at least one mantissa
// digit. Checked here so that std::from_chars never sees "inf", "nan" or hex forms.
bool IsUnsignedDecimal(std::string_view text) {
  std::size_t at = 0;
  std::size_t mantissaDigits = CountDigits(text, at);
  at += mantissaDigits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    std::size_t fractionDigits = CountDigits(text, at);
    at += fractionDigits;
    mantissaDigits += fractionDigits;
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass while "." and an empty
  // text fail.
  if (mantissaDigits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    std::size_t exponentDigits = CountDigits(text, at);
    // Refuses "1e" and "1e+", where an exponent is begun but has no digits.
    if (exponentDigits == 0) return false;
    at += exponentDigits;
  }
  return at == text.size();
}

}  // namespace

bool ParseDecimal(std::string_view text, double* out) {
  if (out == nullptr) return false;
  std::string_view number = TrimBlanks(text);
  bool negative = false;
  if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
    negative = number.front() == '-';
    // std::from_chars takes no leading '+', so the sign is removed here and applied to the result.
    number.remove_prefix(1);
  }
  if (!IsUnsignedDecimal(number)) return false;

  // std::from_chars is locale-independent and correctly rounded.
  double value = 0.0;
  const char* first = number.data();
  const char* last = number.data() + number.size();
  std::from_chars_result result = std::from_chars(first, last, value, std::chars_format::general);
  // A well-formed number such as "1e999" still fails here, because it is out of range.
  if (result.ec != std::errc() || result.ptr != last) return false;
  *out = negative ? -value : value;
  return true;
}

}  // namespace tanz

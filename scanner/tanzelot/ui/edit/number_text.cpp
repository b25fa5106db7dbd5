/*
 * Decides which characters and texts count as numbers of a kind and converts them, with no window
 * involved. The typing filter judges one character without seeing the rest, so "1-2" can be typed
 * under a signed kind and is refused only by ValidateNumberText. Both converters trim and validate
 * a copy first, then read the digits themselves or through ParseDecimal. They leave 0 in the
 * output whenever they return false.
 */
#include "scanner/tanzelot/ui/edit/number_text.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "common/text/decimal_parse.h"

namespace tanzelot {
namespace {

constexpr std::size_t kConsideredLength = 127;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlankOrControl(char c) {
  // The unsigned value matters: as a signed char, a byte from 0x80 up would be negative and pass
  // as a control character.
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 0x20 || byte == 0x7F;
}

bool IsSeparator(char c, char separator) { return c == separator || c == '.'; }

}  // namespace

NumberKindFlags FlagsOfNumberKind(int kind) {
  switch (kind) {
    case kNumberKindSignedDecimal: return {true, true, true};
    case kNumberKindUnsignedDecimal: return {true, true, false};
    case kNumberKindSignedInteger: return {true, false, true};
    case kNumberKindUnsignedInteger: return {true, false, false};
    default: return {};
  }
}

char DecimalSeparatorOf(const char* localeText) {
  if (localeText == nullptr || localeText[0] == '\0' || localeText[1] != '\0') return '.';
  return localeText[0];
}

TypedCharAction ActOnTypedChar(const NumberKindFlags& flags, char separator, unsigned character) {
  if (!flags.filterOn) {
    const bool dropped = character == '\t' || character == '\n' || character == '\r';
    return dropped ? TypedCharAction::kDrop : TypedCharAction::kAccept;
  }
  // Must precede the cast: 0x130 would shrink to 0x30 and be taken for the digit '0'.
  if (character > 0xFF) return TypedCharAction::kDrop;
  const char c = static_cast<char>(character);
  const bool accepted = IsDigit(c) || character == '\b' || (flags.acceptSeparator && IsSeparator(c, separator)) ||
                        (flags.acceptMinus && c == '-');
  return accepted ? TypedCharAction::kAccept : TypedCharAction::kDrop;
}

std::string TrimBlankEnds(const std::string& text) {
  // The cut comes before the trimming, so leading blanks use up the 127 characters: 127 blanks and
  // then "5" give an empty text.
  std::string considered = text.substr(0, kConsideredLength);
  // An embedded terminator ends the text, as for the C string the control gives.
  considered.resize(std::strlen(considered.c_str()));
  std::size_t end = considered.size();
  while (end > 0 && IsBlankOrControl(considered[end - 1])) --end;
  std::size_t begin = 0;
  while (begin < end && IsBlankOrControl(considered[begin])) ++begin;
  return considered.substr(begin, end - begin);
}

int ValidateNumberText(int kind, char separator, std::string* text) {
  *text = TrimBlankEnds(*text);
  if (text->empty()) return 1;
  const NumberKindFlags flags = FlagsOfNumberKind(kind);
  if (!flags.filterOn) return 0;
  // With kind 1 and ',' as the separator, "-1,5" passes, "1.2,3" fails on its second separator and
  // "1-2" on a '-' that is not at index 0. A '+' is refused by every filtering kind.
  bool separatorSeen = false;
  for (std::size_t i = 0; i < text->size(); ++i) {
    const char c = (*text)[i];
    if (IsDigit(c)) continue;
    if (flags.acceptSeparator && IsSeparator(c, separator) && !separatorSeen) {
      separatorSeen = true;
      continue;
    }
    if (flags.acceptMinus && c == '-' && i == 0) continue;
    return 1;
  }
  if (text->size() == 1 && !IsDigit((*text)[0])) return 1;  // the separator or '-' alone
  return 0;
}

bool ConvertEditInt(int kind, char separator, const std::string& text, int* value) {
  *value = 0;
  std::string trimmed = text;
  if (ValidateNumberText(kind, separator, &trimmed) != 0) return false;
  std::size_t at = 0;
  bool negative = false;
  if (at < trimmed.size() && (trimmed[at] == '-' || trimmed[at] == '+')) negative = trimmed[at++] == '-';
  std::int64_t magnitude = 0;
  // The negation is done in 64 bits because INT_MIN has no positive int: "-2147483648" fits,
  // "2147483648" does not.
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
  // Reading stops at the first non-digit, so "12.7" gives 12 under a decimal kind, and "abc" gives
  // 0 with true under kind 0.
  for (; at < trimmed.size() && IsDigit(trimmed[at]); ++at) {
    magnitude = magnitude * 10 + (trimmed[at] - '0');
    // Checking after each digit also keeps the magnitude far from a 64-bit overflow.
    if (magnitude > limit) return false;
  }
  *value = static_cast<int>(negative ? -magnitude : magnitude);
  return true;
}

bool ConvertEditDouble(int kind, char separator, const std::string& text, double* value) {
  *value = 0.0;
  std::string trimmed = text;
  if (ValidateNumberText(kind, separator, &trimmed) != 0) return false;
  // The leading number, its separator written as '.': the whole text for kinds 1-4.
  std::string number;
  std::size_t at = 0;
  if (at < trimmed.size() && (trimmed[at] == '-' || trimmed[at] == '+')) number += trimmed[at++];
  bool digits = false, separatorSeen = false;
  for (; at < trimmed.size(); ++at) {
    const char c = trimmed[at];
    if (IsDigit(c)) {
      digits = true;
      number += c;
    } else if (IsSeparator(c, separator) && !separatorSeen) {
      separatorSeen = true;
      number += '.';
    } else {
      // Only kind 0 gets here: "3.5 mm" is read as 3.5.
      break;
    }
  }
  if (!digits) return true;  // a sign and a separator without a digit: 0
  double parsed = 0.0;
  if (!tanz::ParseDecimal(number, &parsed)) return false;
  *value = parsed;
  return true;
}

std::string FormatEditUInt(unsigned value) { return std::to_string(value); }

}  // namespace tanzelot

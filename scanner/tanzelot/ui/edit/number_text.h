#pragma once
// What the data source's numeric edit decides without a window: which typed characters
// a number kind lets through, whether a text is a number of that kind, and its value.
// Texts are converted locale-free and range-checked: a host's C locale never changes a
// value, and a number that does not fit is refused instead of left to atoi/atof.
//
// The decimal separator is the user's one-character separator; '.' is taken beside it,
// so that a text shown with '.' (as the panels format their decimals) stays valid under
// a locale with ','. A text still holds at most one separator of either kind.
#include <string>

namespace tanzelot {

// Number kinds of the edit: 0 any text that is not empty, 1 signed decimal,
// 2 unsigned decimal, 3 signed integer, 4 unsigned integer.
constexpr int kNumberKindAnyText = 0;
constexpr int kNumberKindSignedDecimal = 1;
constexpr int kNumberKindUnsignedDecimal = 2;
constexpr int kNumberKindSignedInteger = 3;
constexpr int kNumberKindUnsignedInteger = 4;

struct NumberKindFlags {
  bool filterOn = false;
  bool acceptSeparator = false;
  bool acceptMinus = false;
};

// The flags a kind sets; a kind outside 0-4 filters nothing, as kind 0.
NumberKindFlags FlagsOfNumberKind(int kind);

// The separator to use from the locale's text (LOCALE_SDECIMAL, up to three
// characters): that character when the text is exactly one character long, else '.'.
char DecimalSeparatorOf(const char* localeText);

// What WM_CHAR does with a character.
enum class TypedCharAction {
  kDrop,    // no default processing, nothing posted
  kAccept,  // default processing, then "text changed" is posted
};
TypedCharAction ActOnTypedChar(const NumberKindFlags& flags, char separator, unsigned character);

// Blank, white-space and control characters (ASCII) removed from both ends; only the
// first 127 characters of the text are considered.
std::string TrimBlankEnds(const std::string& text);

// 0 valid, 1 invalid. *text is replaced by its trimmed form.
int ValidateNumberText(int kind, char separator, std::string* text);

// The edit's text as a number of its kind: false and 0 when the text is invalid or its
// value does not fit. An integer text is read as atoi reads it (an optional sign and
// the leading digits); a text with a sign and a separator but no digit is 0.
bool ConvertEditInt(int kind, char separator, const std::string& text, int* value);
bool ConvertEditDouble(int kind, char separator, const std::string& text, double* value);

// The text SetEditUInt shows ("%u").
std::string FormatEditUInt(unsigned value);

}  // namespace tanzelot

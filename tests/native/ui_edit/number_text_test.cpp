// The numeric edit's decisions without a window: typed characters per number kind,
// validation with the user's separator, and locale-free, range-checked conversion.
#include "scanner/tanzelot/ui/edit/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace tanzelot {
namespace {

// The text an edit holds after the characters are typed into an empty one: accepted
// characters are inserted at the end, an accepted backspace removes the last one.
std::string Type(int kind, char separator, const std::vector<unsigned>& characters) {
  // Stands in for the edit control: it starts empty and changes only through accepted characters,
  // so what it returns is the filter's work alone.
  std::string text;
  for (unsigned c : characters) {
    // Any action other than accept leaves the text as it is, whatever else it may mean to the
    // window.
    if (ActOnTypedChar(FlagsOfNumberKind(kind), separator, c) != TypedCharAction::kAccept) continue;
    if (c == '\b') {
      // Backspace is accepted in an empty edit too, where pop_back would be undefined.
      if (!text.empty()) text.pop_back();
    } else {
      // The cast keeps the low byte only. Were 0x0661 accepted by mistake, it would show up as 'a'
      // (0x61) and fail its case.
      text += static_cast<char>(c);
    }
  }
  return text;
}

// `separator` is the user's decimal separator, and `text` is what remains after all keys were
// typed in order.
struct TypingCase {
  const char* name;
  int kind;
  char separator;
  std::vector<unsigned> keys;
  const char* text;
};

// The kinds differ in what they add to the digits: 4 nothing, 3 a minus, 2 a separator, 1 both.
// Where separators are allowed, '.' is accepted beside the user's own, so under a comma the keys 1
// , 5 . leave "1,5.".
const TypingCase kTypingCases[] = {
    {"unsignedIntegerDropsLetters", 4, '.', {'1', '2', 'a', '3'}, "123"},
    {"unsignedIntegerDropsMinusAndSeparator", 4, '.', {'-', '1', '.', '2'}, "12"},
    {"signedIntegerTakesMinus", 3, '.', {'-', '7'}, "-7"},
    {"signedIntegerDropsSeparator", 3, ',', {'1', ',', '.', '5'}, "15"},
    {"unsignedDecimalTakesUserSeparatorAndPoint", 2, ',', {'1', ',', '5', '.'}, "1,5."},
    {"unsignedDecimalDropsMinus", 2, '.', {'-', '2'}, "2"},
    // the filter does not look at positions: the validation refuses these
    {"signedDecimalTakesMinusAnywhere", 1, '.', {'1', '-', '2', '.', '.'}, "1-2.."},
    {"backspaceAccepted", 4, '.', {'1', '2', '\b', '3'}, "13"},
    {"wideCharacterDropped", 4, '.', {'1', 0x0661, '2'}, "12"},
    // kind 0 filters nothing but the keys that would leave the line
    {"anyTextDropsTabAndLineEnds", 0, '.', {'a', '\t', 'b', '\n', '\r', 'c', ' '}, "abc "},
    {"outOfRangeKindFiltersNothing", 9, '.', {'x', '-'}, "x-"},
};

class Typing : public ::testing::TestWithParam<TypingCase> {};

TEST_P(Typing, KeepsTheCharactersOfTheKind) {
  const TypingCase& c = GetParam();
  EXPECT_EQ(Type(c.kind, c.separator, c.keys), c.text);
}

// Each row becomes a test of its own, so one failing kind does not hide the others.
INSTANTIATE_TEST_SUITE_P(Cases, Typing, ::testing::ValuesIn(kTypingCases),
                         [](const ::testing::TestParamInfo<TypingCase>& p) { return p.param.name; });

// Result 0 means valid and 1 refused. `trimmed` is the text after the call and is compared for
// refused texts too.
struct ValidationCase {
  const char* name;
  int kind;
  char separator;
  const char* text;
  int result;
  const char* trimmed;
};

// An empty text is refused for every kind listed, even kind 0, which otherwise takes anything.
// Separators are counted together, so "1.5,2" has two and fails. A separator alone is refused, yet
// "-," passes: after a minus the separator is enough, and no digit is required.
const ValidationCase kValidationCases[] = {
    // empty texts, every kind
    {"emptyKind0", 0, '.', "", 1, ""},
    {"blanksOnlyKind0", 0, '.', " \t ", 1, ""},
    {"emptyKind4", 4, '.', "", 1, ""},
    {"anyTextKind0", 0, '.', " a b ", 0, "a b"},
    {"blanksAroundIntegerKind4", 4, '.', " 42 ", 0, "42"},
    // decimals with a comma as the user's separator
    {"commaThenDigit", 1, ',', ",5", 0, ",5"},
    {"digitThenComma", 1, ',', "5,", 0, "5,"},
    {"commaAlone", 1, ',', ",", 1, ","},
    {"minusAlone", 1, ',', "-", 1, "-"},
    {"twoCommas", 1, ',', "1,2,3", 1, "1,2,3"},
    {"minusInside", 1, ',', "1-2", 1, "1-2"},
    {"minusThenSeparatorCounts", 1, ',', "-,", 0, "-,"},
    // '.' beside the user's separator, still one separator in all
    {"pointUnderComma", 2, ',', "1.5", 0, "1.5"},
    {"pointAndComma", 2, ',', "1.5,2", 1, "1.5,2"},
    {"pointAloneUnderComma", 2, ',', ".", 1, "."},
    // what each kind refuses
    {"minusForUnsigned", 2, '.', "-1", 1, "-1"},
    {"separatorForInteger", 3, '.', "1.0", 1, "1.0"},
    {"letterForInteger", 4, '.', "1e3", 1, "1e3"},
    {"plusForSigned", 3, '.', "+1", 1, "+1"},
    {"innerBlank", 4, '.', "1 2", 1, "1 2"},
};

class Validation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(Validation, GivesTheResultAndTheTrimmedText) {
  const ValidationCase& c = GetParam();
  // A copy that can be changed, because the validation writes the trimmed text back into its
  // argument.
  std::string text = c.text;
  EXPECT_EQ(ValidateNumberText(c.kind, c.separator, &text), c.result);
  EXPECT_EQ(text, c.trimmed);
}

INSTANTIATE_TEST_SUITE_P(Cases, Validation, ::testing::ValuesIn(kValidationCases),
                         [](const ::testing::TestParamInfo<ValidationCase>& p) { return p.param.name; });

// The 'x' is character 128. Kind 4 refuses letters, so result 0 proves it was not looked at, and
// the second check shows that it is also cut from the text and does not stay there unvalidated.
TEST(Validation, ConsidersOnlyTheFirst127Characters) {
  std::string text(127, '7');
  text += "x";
  EXPECT_EQ(ValidateNumberText(4, '.', &text), 0);
  EXPECT_EQ(text, std::string(127, '7'));
}

// `value` is expected for refused texts as well, where it is 0.
struct IntCase {
  const char* name;
  int kind;
  const char* text;
  bool ok;
  int value;
};

// Range is judged by value and not by length: the zeros before 12 do no harm, while 2147483648 is
// one too many. A refusal and a real 0 give the same value, so only `ok` tells them apart; "abc"
// under kind 0 is accepted as 0.
const IntCase kIntCases[] = {
    {"trimmed", 4, " 42 ", true, 42},
    {"largest", 4, "2147483647", true, INT_MAX},
    {"smallest", 3, "-2147483648", true, INT_MIN},
    {"leadingZeros", 4, "0000000000000000000012", true, 12},
    // out of range is invalid
    {"oneAboveLargest", 4, "2147483648", false, 0},
    {"oneBelowSmallest", 3, "-2147483649", false, 0},
    {"farTooLong", 4, "99999999999999999999999", false, 0},
    // invalid texts
    {"empty", 4, "", false, 0},
    {"letters", 4, "12a", false, 0},
    // as atoi reads: the leading integer of a decimal or any text
    {"decimalText", 1, "-3,75", true, -3},
    {"anyText", 0, "abc", true, 0},
    {"anyTextWithNumber", 0, "17 apples", true, 17},
};

class IntConversion : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntConversion, IsRangeChecked) {
  const IntCase& c = GetParam();
  int value = 12345;  // poison: the value is always written
  // The separator is a comma for all rows; it matters for "-3,75", which is valid only as a
  // decimal and then gives -3.
  EXPECT_EQ(ConvertEditInt(c.kind, ',', c.text, &value), c.ok);
  EXPECT_EQ(value, c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntConversion, ::testing::ValuesIn(kIntCases),
                         [](const ::testing::TestParamInfo<IntCase>& p) { return p.param.name; });

// Unlike the integer cases, each row names its separator, as the conversion has to turn it into a
// point.
struct DoubleCase {
  const char* name;
  int kind;
  char separator;
  const char* text;
  bool ok;
  double value;
};

// The validation's rules show through: "-," was accepted there, so it converts to 0 with `ok`
// true, while "," alone is refused. Kind 0 stops at the first character that does not belong to
// the number, so "3,5 cm" gives 3.5.
const DoubleCase kDoubleCases[] = {
    {"point", 1, '.', "-0.25", true, -0.25},
    {"userComma", 2, ',', "1,5", true, 1.5},
    {"pointUnderComma", 2, ',', " 2.5 ", true, 2.5},
    {"leadingSeparator", 2, ',', ",5", true, 0.5},
    {"trailingSeparator", 2, ',', "5,", true, 5.0},
    {"minusAndSeparatorIsZero", 1, ',', "-,", true, 0.0},
    {"integerKind", 4, '.', "300", true, 300.0},
    {"longestText", 4, '.', "1000000000000000000000000000000000000000000000000000000000000000", true, 1e63},
    // invalid texts
    {"twoSeparators", 1, ',', "1,2.3", false, 0.0},
    {"separatorAlone", 2, ',', ",", false, 0.0},
    {"empty", 1, '.', "  ", false, 0.0},
    // kind 0: the leading number
    {"anyTextWithNumber", 0, ',', "3,5 cm", true, 3.5},
    {"anyTextWithoutNumber", 0, '.', "cm", true, 0.0},
};

class DoubleConversion : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(DoubleConversion, ReadsTheSeparatorAsPoint) {
  const DoubleCase& c = GetParam();
  // A value no row expects, so the 0.0 of a refused text must have been written by the call.
  double value = 12345.0;
  EXPECT_EQ(ConvertEditDouble(c.kind, c.separator, c.text, &value), c.ok);
  // Compares within 4 units in the last place: 1e63 has no exact double, and "-," may give a zero
  // of either sign.
  EXPECT_DOUBLE_EQ(value, c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, DoubleConversion, ::testing::ValuesIn(kDoubleCases),
                         [](const ::testing::TestParamInfo<DoubleCase>& p) { return p.param.name; });

// Texts of two or more characters, the empty text and null all fall back to '.', so the rest of
// the code can work with a single char.
TEST(DecimalSeparator, OnlyAOneCharacterSeparatorIsUsed) {
  const struct {
    const char* localeText;
    char separator;
  } kCases[] = {{",", ','}, {".", '.'}, {"'", '\''}, {",,", '.'}, {"abc", '.'}, {"", '.'}, {nullptr, '.'}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.localeText != nullptr ? c.localeText : "(null)");
    EXPECT_EQ(DecimalSeparatorOf(c.localeText), c.separator);
  }
}

TEST(TrimBlankEnds, KeepsInnerBlanksAndStopsAtATerminator) {
  EXPECT_EQ(TrimBlankEnds("\t a  b \r\n"), "a  b");
  // The length is given because a plain literal would end at the zero byte. Everything from that
  // byte on is dropped, including the digits 3 and 4.
  EXPECT_EQ(TrimBlankEnds(std::string("12\0 34", 6)), "12");
  // Control characters count as blanks here, 0x7F included, so this text has nothing left.
  EXPECT_EQ(TrimBlankEnds("\x7f\x01"), "");
}

TEST(FormatEditUInt, WritesUnsignedDecimal) {
  EXPECT_EQ(FormatEditUInt(0), "0");
  // The largest 32-bit value; formatted as signed it would come out as -1.
  EXPECT_EQ(FormatEditUInt(4294967295u), "4294967295");
}

}  // namespace
}  // namespace tanzelot

// The edits' input filters and the context help table.
#include <gtest/gtest.h>

#include <string>

#include "fax/recipients/help_table.h"
#include "fax/recipients/input_filters.h"

namespace fax {
namespace {

// FirstRejected answers with an index, so "nothing rejected" needs a value no index can have; 0
// already means the first character.
constexpr std::size_t kClean = std::u16string_view::npos;

struct FilterCase {
  const char* name;
  InputFilter filter;
  std::u16string text;
  std::size_t rejected;
};

// The expected value is the zero-based position of the first character refused: in "Ab,c" the
// comma is at 2. The "[" case sits on a range's edge, as its code 91 comes right after "Z" at 90.
const FilterCase kFilterCases[] = {
    // separators: only "," and the double quote go
    {"separators_keep_japanese_and_semicolon", InputFilter::kSeparators, u"山田;太郎", kClean},
    {"separators_comma", InputFilter::kSeparators, u"Ab,c", 2},
    {"separators_quote", InputFilter::kSeparators, u"\"x", 0},
    // fax numbers
    {"fax_all_kept", InputFilter::kFaxNumber, u"+81 3-1234*#P", kClean},
    {"fax_lower_p", InputFilter::kFaxNumber, u"03p", 2},
    {"fax_letter", InputFilter::kFaxNumber, u"0A", 1},
    // e-mail: "@" and "A"-"Z" are 64 to 90
    {"email_kept", InputFilter::kEmail, u"Jo_e.x-1@Mail.example", kClean},
    {"email_bracket_above_z", InputFilter::kEmail, u"ab[", 2},
    {"email_space", InputFilter::kEmail, u"a b", 1},
    {"email_plus", InputFilter::kEmail, u"a+b", 1},
};

class InputFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(InputFilterTest, FirstRejectedCharacter) {
  const FilterCase& c = GetParam();
  EXPECT_EQ(FirstRejected(c.filter, c.text), c.rejected);
}

INSTANTIATE_TEST_SUITE_P(Texts, InputFilterTest, testing::ValuesIn(kFilterCases),
                         [](const testing::TestParamInfo<FilterCase>& p) { return std::string(p.param.name); });

// The 256 digits fill positions 0 to 255, so the comma at 256 lies just past the limit and goes
// unnoticed. Without the limit the answer would be 256.
TEST(InputFilterLimitTest, ReadsAtMost256Characters) {
  std::u16string text(256, u'1');
  text += u',';
  EXPECT_EQ(FirstRejected(InputFilter::kSeparators, text), kClean);
}

// The table has one entry more than kHelpRows, a zero pair that marks its end. No real row may
// have popup 0, because HelpPopupFor returns 0 for a control without help.
TEST(HelpTableTest, HasItsRowsInOrderEndedByZeroAndAnswersPerControl) {
  EXPECT_EQ(kHelpTable[0].control, 3800u);
  EXPECT_EQ(kHelpTable[kHelpRows - 1].control, 3625u);
  EXPECT_EQ(kHelpTable[kHelpRows].control, 0u);
  EXPECT_EQ(kHelpTable[kHelpRows].popup, 0u);
  for (int i = 0; i < kHelpRows; ++i) EXPECT_NE(kHelpTable[i].popup, 0u) << i;
  EXPECT_EQ(HelpPopupFor(3806), 503u);
  EXPECT_EQ(HelpPopupFor(3808), 504u);
  EXPECT_EQ(HelpPopupFor(3616), 603u);
  EXPECT_EQ(HelpPopupFor(3801), 0u);  // the lists have no help
  EXPECT_EQ(HelpPopupFor(0), 0u);
}

}  // namespace
}  // namespace fax

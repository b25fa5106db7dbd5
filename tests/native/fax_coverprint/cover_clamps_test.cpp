// The value ranges applied where the cover-sheet settings are read and accepted, and the
// page's number edits.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "fax/coverprint/cover_clamps.h"
#include "fax/coverprint/paper_fit.h"

namespace fax {
namespace {

// Runs rows of raw cover settings through ClampCoverSettings and checks the results, then does the
// same for typed numbers. Each row holds the six incoming values, the number of styles on offer
// and the six values wanted back; the parameterised test turns it into a settings record and an
// expected copy, and compares the two. The second table feeds text and a cap to
// NormaliseEditNumber and ends by handing one result to ClampZoom, because the edit and the stored
// setting apply different lower limits.
struct Case {
  const char* name;
  std::int16_t width, height, zoom, x, y, style;
  int styleCount;
  std::int16_t wantWidth, wantHeight, wantZoom, wantX, wantY, wantStyle;
};

// Rows are filled by position: width, height, zoom, x, y, style, style count, then the six wanted
// values in the same order. Nearly all are plain integers, so a swapped pair still compiles.
const Case kCases[] = {
    {"in_range_unchanged", 2100, 2970, 100, 50, 50, 2, 3, 2100, 2970, 100, 50, 50, 2},
    {"edges_unchanged", 2100, 2970, 10, 0, 100, 9, 9, 2100, 2970, 10, 0, 100, 9},
    // Enter accepts before the zoom edit loses the focus: 0 is stored
    {"zoom_0_reads_10", 2100, 2970, 0, 0, 0, 0, 0, 2100, 2970, 10, 0, 0, 0},
    {"zoom_4000_reads_400", 2100, 2970, 4000, 0, 0, 0, 0, 2100, 2970, 400, 0, 0, 0},
    {"percent_out_of_range", 2100, 2970, 100, -5, 101, 0, 0, 2100, 2970, 100, 0, 100, 0},
    // a style the template no longer offers reads as none
    {"style_above_count", 2100, 2970, 100, 0, 0, 3, 2, 2100, 2970, 100, 0, 0, 0},
    {"style_negative", 2100, 2970, 100, 0, 0, -1, 2, 2100, 2970, 100, 0, 0, 0},
    {"style_10_with_count_12", 2100, 2970, 100, 0, 0, 10, 12, 2100, 2970, 100, 0, 0, 0},
    // a side <= 0 gives Letter
    {"width_0_letter", 0, 2970, 100, 0, 0, 0, 0, 2159, 2794, 100, 0, 0, 0},
    {"height_0_letter", 2100, 0, 100, 0, 0, 0, 0, 2159, 2794, 100, 0, 0, 0},
    {"height_negative_letter", 2100, -2970, 100, 0, 0, 0, 0, 2159, 2794, 100, 0, 0, 0},
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CoverSettingsRanges : public ::testing::TestWithParam<Case> {};

TEST_P(CoverSettingsRanges, ClampsEveryValue) {
  const Case& c = GetParam();
  CoverPageSettings s{};
  s.paperWidth = c.width;
  s.paperHeight = c.height;
  s.logoZoom = c.zoom;
  s.logoX = c.x;
  s.logoY = c.y;
  s.style = c.style;
  // Non-zero values outside the clamped set, so that a clamp which wiped the rest of the record
  // would show up in the byte comparison.
  s.orientation = 1;
  s.subjectOn = 1;
  // Copied before the clamp runs, so every field that is not overwritten below must come back
  // exactly as it went in.
  CoverPageSettings expected = s;
  expected.paperWidth = c.wantWidth;
  expected.paperHeight = c.wantHeight;
  expected.logoZoom = c.wantZoom;
  expected.logoX = c.wantX;
  expected.logoY = c.wantY;
  expected.style = c.wantStyle;
  ClampCoverSettings(s, c.styleCount);
  EXPECT_EQ(0, std::memcmp(&s, &expected, sizeof s)) << "only the ranged values change";
  // Repeated field by field because the byte comparison cannot tell which value is off.
  EXPECT_EQ(s.paperWidth, c.wantWidth);
  EXPECT_EQ(s.paperHeight, c.wantHeight);
  EXPECT_EQ(s.logoZoom, c.wantZoom);
  EXPECT_EQ(s.logoX, c.wantX);
  EXPECT_EQ(s.logoY, c.wantY);
  EXPECT_EQ(s.style, c.wantStyle);
}

// The row name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Settings, CoverSettingsRanges, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// Only the cap is applied here, with no lower limit but 0. Text holding anything but digits gives
// 0 as a whole, so "12a" does not become 12, and a number too long for 64 bits still ends at the
// cap.
TEST(EditNumber, NormalisedAndCapped) {
  struct Row {
    std::u16string text;
    int cap;
    int value;
    std::u16string shown;
  } const rows[] = {
      {u"4000", 400, 400, u"400"},  // typing 4000 shows 400
      {u"0", 400, 0, u"0"},         // kept until the edit loses the focus
      {u"007", 400, 7, u"7"},
      {u"", 100, 0, u"0"},
      {u"101", 100, 100, u"100"},
      {u"99999999999999999999", 100, 100, u"100"},
      {u"12a", 400, 0, u"0"},
      {u"-5", 100, 0, u"0"},
  };
  for (const Row& r : rows) {
    // Narrowing each char16_t to char is enough for the trace, as the rows hold only ASCII.
    SCOPED_TRACE(std::string(r.text.begin(), r.text.end()));
    const EditNumber n = NormaliseEditNumber(r.text, r.cap);
    EXPECT_EQ(n.value, r.value);
    EXPECT_EQ(n.text, r.shown);
  }
  EXPECT_EQ(ClampZoom(NormaliseEditNumber(u"0", kMaxZoom).value), 10) << "leaving the edit raises 0 to 10";
}

}  // namespace
}  // namespace fax

// Where the preview draws the paper. Expected rectangles are worked out by hand from the
// steps (aspect, Legal scale, a tenth off each side) for a square of 1000 pixels.
#include <gtest/gtest.h>

#include "fax/coverprint/paper_fit.h"

namespace fax {
namespace {

const CoverRect kSquare{0, 0, 1000, 1000};

struct Case {
  const char* name;
  PaperSize paper;
  int orientation;
  CoverRect sheet;
  SheetKind kind;
};

const Case kCases[] = {
    // A4: aspect 1414, half-width 353; Legal scale 835 takes 58 and 82; then 59 and 83
    {"a4_portrait", {2100, 2970}, 1, {264, 165, 736, 835}, SheetKind::kPortrait},
    {"a4_landscape", {2100, 2970}, 2, {165, 264, 835, 736}, SheetKind::kLandscape},
    {"a4_orientation_0_is_landscape", {2100, 2970}, 0, {165, 264, 835, 736}, SheetKind::kLandscape},
    // Legal: the scale step is 1000 and changes nothing
    {"legal_portrait", {2159, 3556}, 1, {257, 100, 743, 900}, SheetKind::kPortrait},
    {"letter_portrait", kLetterPaper, 1, {256, 185, 744, 815}, SheetKind::kPortrait},
    // a side <= 0 (height 0 made the width a divisor of 0) is drawn as Letter
    {"height_0_is_letter", {2100, 0}, 1, {256, 185, 744, 815}, SheetKind::kPortrait},
    {"width_0_is_letter", {0, 2970}, 1, {256, 185, 744, 815}, SheetKind::kPortrait},
    {"width_negative_is_letter", {-2100, 2970}, 1, {256, 185, 744, 815}, SheetKind::kPortrait},
    // no aspect: the first step is skipped instead of dividing by zero (nothing to see)
    {"aspect_rounds_to_0", {30000, 1}, 1, {500, 500, 500, 500}, SheetKind::kPortrait},
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FitPaperTable : public ::testing::TestWithParam<Case> {};

TEST_P(FitPaperTable, FitsTheSheet) {
  const Case& c = GetParam();
  const FittedSheet fitted = FitPaper(kSquare, c.paper, c.orientation);
  EXPECT_EQ(fitted.rect, c.sheet) << fitted.rect.left << "," << fitted.rect.top << "," << fitted.rect.right << ","
                                  << fitted.rect.bottom;
  EXPECT_EQ(fitted.kind, c.kind);
}

INSTANTIATE_TEST_SUITE_P(Papers, FitPaperTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

TEST(FitPaper, A4KeepsItsShareOfLegalThenEightyPercent) {
  // An independent check of the A4 row: 2970/3556 of the height, then 80 %.
  const CoverRect square{40, 10, 640, 610};
  const FittedSheet fitted = FitPaper(square, kA4Paper, 1);
  const double expected = 600.0 * 2970 / 3556 * 0.8;
  EXPECT_NEAR(fitted.rect.height(), expected, 2.0);
  EXPECT_EQ(fitted.rect.left + fitted.rect.right, square.left + square.right) << "centred";
  EXPECT_EQ(fitted.rect.top + fitted.rect.bottom, square.top + square.bottom);
}

TEST(PaperOrLetter, NonPositiveSideGivesLetter) {
  struct Row {
    int width, height;
    PaperSize expected;
  } const rows[] = {
      {2100, 2970, {2100, 2970}}, {0, 2970, kLetterPaper}, {2100, 0, kLetterPaper},
      {-1, 2970, kLetterPaper},   {2100, -5, kLetterPaper}, {0, 0, kLetterPaper},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.width << "x" << r.height);
    const PaperSize got = PaperOrLetter(r.width, r.height);
    EXPECT_EQ(got.width, r.expected.width);
    EXPECT_EQ(got.height, r.expected.height);
  }
}

TEST(CentredSquare, CentresInTheLongerDirection) {
  EXPECT_EQ(CentredSquare({10, 20, 310, 220}), (CoverRect{60, 20, 260, 220}));
  EXPECT_EQ(CentredSquare({0, 0, 100, 301}), (CoverRect{0, 100, 100, 200}));
}

}  // namespace
}  // namespace fax

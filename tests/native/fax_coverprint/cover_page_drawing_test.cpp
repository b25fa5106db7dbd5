// The printed cover page as drawn on a recording canvas: where the title, its box, the
// lines, the subject, date, sender and recipient blocks and the logo land on the A4 page
// (u = 32), and which blocks the switches leave out.
#include "fax/coverprint/cover_page_drawing.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/native/fax_recipients/fax_test_records.h"
#include "testbed/coverprint/recording_canvas.h"

namespace fax {
namespace {

using testbed::CanvasOp;

// Draws cover pages on a recording canvas and compares the recorded operations with positions
// worked out by hand. Content supplies a baseline page, a test changes the settings it is about,
// Draw returns the operations in drawing order, and OfKind and TextOp pick out the ones to check.
// Template positions and sizes are multiplied by this unit to get pixels, so most expected numbers
// are multiples of 32. The last test stands apart: it checks how RecipientRecords cuts raw bytes
// into address records.
constexpr int kUnit = 32;
// Holds for portrait only, where the page is 4583 pixels high.
constexpr int kBottomY = 4583 - 20 * kUnit;  // 3943
// Multiplying before dividing matters in integer arithmetic: 32 * 19 / 10 is 608 / 10 = 60, while
// 19 / 10 first would leave 32.
constexpr int kBodyHeight = kUnit * 19 / 10;   // 60: the line height on the recording canvas

// Baseline page with the block switches left off, so a block appears only when a test turns it on.
// The title starts at x 10 * 32 = 320 and y 5 * 32 = 160 and is 4 * 32 = 128 high, which puts its
// bottom at 288, the number the recipient tests count from.
CoverPageContent Content(int orientation = 1) {
  CoverPageContent content;
  content.page = A4PrintPage(orientation);
  content.style.title = u"FAX";
  content.style.titleFontSize = 4;
  content.style.titleX = 10;
  content.style.titleY = 5;
  // The order matters: the sender block prints one line per label from top to bottom in this
  // order.
  content.labels = {u"N:", u"C:", u"D:", u"T:", u"F:", u"E:", u"A:"};
  content.allUsersLabel = u"ALL";
  content.dateLine = u"DATE 2026";
  content.settings.orientation = static_cast<std::int16_t>(orientation);
  content.settings.logoZoom = 100;
  return content;
}

std::vector<CanvasOp> Draw(const CoverPageContent& content) {
  testbed::RecordingCanvas canvas;
  DrawCoverPage(canvas, content);
  return canvas.ops;
}

std::vector<CanvasOp> OfKind(const std::vector<CanvasOp>& ops, CanvasOp::Kind kind) {
  std::vector<CanvasOp> found;
  for (const CanvasOp& op : ops) {
    if (op.kind == kind) found.push_back(op);
  }
  return found;
}

// Finds the first operation whose whole text matches, or null, so callers assert before using it.
// The pointer leads into the caller's vector, which must be a named variable that outlives it, not
// a temporary.
const CanvasOp* TextOp(const std::vector<CanvasOp>& ops, const std::u16string& text) {
  for (const CanvasOp& op : ops) {
    if (op.kind == CanvasOp::Kind::kText && op.text == text) return &op;
  }
  return nullptr;
}

// The box is one pixel wider than the text on each side and exactly as high: at the left, 320 - 1
// = 319 to 320 + 192 + 1 = 513, and 160 to 288 down. For a centred title x is the middle, so half
// the width, 96, goes to each side. On a box the ink turns white.
TEST(CoverPageDrawing, TitleLeftOrCentredWithOrWithoutItsBox) {
  struct Case {
    const char* name;
    bool centred;
    bool rectangle;
    int x;  // reference point of the title
    TextAlign align;
    TextInk ink;
    CoverRect box;  // empty: none
  } const kCases[] = {
      // "FAX" at 4 units: 128 pixels high, 3 x 64 wide on the recording canvas.
      {"left", false, false, 320, TextAlign::kLeft, TextInk::kBlack, {}},
      {"left on a box", false, true, 320, TextAlign::kLeft, TextInk::kWhite, {319, 160, 321 + 192, 288}},
      {"centred", true, false, 1620, TextAlign::kCentre, TextInk::kBlack, {}},
      {"centred on a box", true, true, 1620, TextAlign::kCentre, TextInk::kWhite, {1620 - 96 - 1, 160, 1620 + 96 + 1, 288}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CoverPageContent content = Content();
    content.style.centred = c.centred;
    content.style.rectangle = c.rectangle;
    const std::vector<CanvasOp> ops = Draw(content);
    const CanvasOp* title = TextOp(ops, u"FAX");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->x, c.x);
    EXPECT_EQ(title->y, 160);
    EXPECT_EQ(title->align, c.align);
    EXPECT_EQ(title->ink, c.ink);
    EXPECT_EQ(title->font.height, 128);
    EXPECT_EQ(title->font.weight, 700);
    EXPECT_EQ(title->font.face, u"Arial");
    const std::vector<CanvasOp> fills = OfKind(ops, CanvasOp::Kind::kFill);
    // An empty rectangle in the row stands for no fill operation at all, not for a fill of size
    // zero.
    if (c.box == CoverRect{}) {
      EXPECT_TRUE(fills.empty());
    } else {
      ASSERT_EQ(fills.size(), 1u);
      EXPECT_EQ(fills[0].rect, c.box);
    }
  }
}

TEST(CoverPageDrawing, TemplateLinesThenTheBottomLineAndTheSubjectHangsFromTheLastLinesStart) {
  CoverPageContent content = Content();
  // Negative template coordinates count back from the right or bottom edge. With a page of 3240 by
  // 4583, -15 gives 3240 - 480 = 2760 and -30 gives 4583 - 960 = 3623.
  content.style.lines = {{15, 20, -15, 20}, {-15, -30, 50, 60}};
  content.settings.subjectOn = 1;
  CopyToField(content.settings.subject, std::u16string_view(u"Hello"));
  const std::vector<CanvasOp> ops = Draw(content);

  const std::vector<CanvasOp> lines = OfKind(ops, CanvasOp::Kind::kLine);
  ASSERT_EQ(lines.size(), 3u);
  // The third entry is not from the template: it is the fixed bottom line, drawn after the
  // template's own and inset 15 units from both sides.
  const PrintLine expected[] = {{480, 640, 2760, 640}, {2760, 4583 - 960, 1600, 1920}, {480, kBottomY, 2760, kBottomY}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].line.x1, expected[i].x1);
    EXPECT_EQ(lines[i].line.y1, expected[i].y1);
    EXPECT_EQ(lines[i].line.x2, expected[i].x2);
    EXPECT_EQ(lines[i].line.y2, expected[i].y2);
    EXPECT_EQ(lines[i].penWidth, 8);
  }
  // Subject: 5 units high, its bottom at the last template line's start.
  const CanvasOp* subject = TextOp(ops, u"Hello");
  ASSERT_NE(subject, nullptr);
  EXPECT_EQ(subject->x, 2760);
  // The text is placed by its top, so its height of 5 * 32 = 160 is taken off the line's start:
  // 3623 - 160 = 3463.
  EXPECT_EQ(subject->y, 4583 - 960 - 160);
  EXPECT_EQ(subject->font.height, 160);
  EXPECT_EQ(subject->font.weight, 400);
}

// Without template lines the title's bottom, 288, takes the place of the line's start, so the
// subject's top is 288 - 160 = 128. Its x and alignment follow the title's.
TEST(CoverPageDrawing, WithoutLinesTheSubjectSitsOnTheTitleAndCentresUnderACentredTitle) {
  for (const bool centred : {false, true}) {
    SCOPED_TRACE(centred);
    CoverPageContent content = Content();
    content.style.centred = centred;
    content.settings.subjectOn = 1;
    CopyToField(content.settings.subject, std::u16string_view(u"S"));
    const std::vector<CanvasOp> ops = Draw(content);
    const CanvasOp* subject = TextOp(ops, u"S");
    ASSERT_NE(subject, nullptr);
    EXPECT_EQ(subject->x, centred ? 1620 : 320);
    EXPECT_EQ(subject->align, centred ? TextAlign::kCentre : TextAlign::kLeft);
    EXPECT_EQ(subject->y, 160 + 128 - 160);  // bottom at the title's bottom
  }
}

TEST(CoverPageDrawing, DateAndSenderAroundTheBottomLine) {
  CoverPageContent content = Content();
  content.settings.dateOn = 1;
  content.settings.senderOn = 1;
  content.settings.sender = test::Person(u"k", u"Sam", u"Firm");
  const std::vector<CanvasOp> ops = Draw(content);

  const CanvasOp* date = TextOp(ops, u"DATE 2026");
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->x, 480);
  // One line height above the bottom line, so the date ends on it: 3943 - 60 = 3883.
  EXPECT_EQ(date->y, kBottomY - kBodyHeight);
  EXPECT_EQ(date->font.height, kBodyHeight);
  EXPECT_EQ(date->font.weight, 700);

  // Empty fields still print their label and a space, so the block keeps seven lines whatever the
  // sender filled in.
  const std::u16string senderLines[] = {u"N: Sam", u"C: Firm", u"D: ", u"T: ", u"F: ", u"E: ", u"A: "};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const CanvasOp* line = TextOp(ops, senderLines[i]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->x, 1620);
    EXPECT_EQ(line->y, kBottomY + i * kBodyHeight);
  }
}

// A recipient and a logo are supplied on purpose: their absence from the drawing then comes from
// the switches and not from missing data. The one line left is the bottom line, as the baseline
// has no template lines.
TEST(CoverPageDrawing, SwitchesOffLeaveTitleAndLinesOnly) {
  CoverPageContent content = Content();
  content.chosenRecipients = 1;
  content.recipients = {test::Person(u"1", u"Aiko")};
  LogoBitmap logo;
  logo.width = 10;
  logo.height = 10;
  content.logo = logo;
  const std::vector<CanvasOp> ops = Draw(content);
  ASSERT_EQ(OfKind(ops, CanvasOp::Kind::kText).size(), 1u);
  EXPECT_EQ(OfKind(ops, CanvasOp::Kind::kLine).size(), 1u);
  EXPECT_TRUE(OfKind(ops, CanvasOp::Kind::kLogo).empty());
}

// Up to 10 chosen recipients are listed in portrait and 5 in landscape; one more replaces the
// whole list with a single all-users line. Below the limit the list is as long as the smaller of
// the chosen count and the records at hand, so 3 chosen with 1 record lists 1.
TEST(CoverPageDrawing, RecipientListFourLinesEachOrTheAllUsersLine) {
  struct Case {
    const char* name;
    int orientation;
    int chosen;
    int records;
    int listed;  // -1: the all-users line
  } const kCases[] = {
      {"two", 1, 2, 2, 2},
      {"portrait maximum", 1, 10, 10, 10},
      {"portrait, eleven", 1, 11, 11, -1},
      {"landscape, five", 2, 5, 5, 5},
      {"landscape, six", 2, 6, 6, -1},
      {"fewer records than chosen", 1, 3, 1, 1},
      {"none chosen", 1, 0, 3, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CoverPageContent content = Content(c.orientation);
    content.settings.recipientListOn = 1;
    content.chosenRecipients = c.chosen;
    // All records are alike, so TextOp finds the first recipient's lines; later recipients are
    // reached by index instead.
    content.recipients.assign(static_cast<std::size_t>(c.records), test::Person(u"k", u"P", u"Co", u"09"));
    const std::vector<CanvasOp> texts = OfKind(Draw(content), CanvasOp::Kind::kText);
    const std::size_t title = 1;
    if (c.listed < 0) {
      ASSERT_EQ(texts.size(), title + 1);
      EXPECT_EQ(texts[1].text, u"ALL");
      EXPECT_EQ(texts[1].x, 480);
      EXPECT_EQ(texts[1].y, 288 + kBodyHeight);
      continue;
    }
    // Seven texts per recipient: four on the left, three on the right.
    ASSERT_EQ(texts.size(), title + 7 * static_cast<std::size_t>(c.listed));
    if (c.listed == 0) continue;
    const CanvasOp* name = TextOp(texts, u"  N: P");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x, 480);
    EXPECT_EQ(name->y, 288 + kBodyHeight);
    EXPECT_EQ(name->ink, TextInk::kBlackOpaque);
    const CanvasOp* fax = TextOp(texts, u"  F: 09");
    ASSERT_NE(fax, nullptr);
    // The right column starts at half the page width, so it moves with the orientation.
    EXPECT_EQ(fax->x, content.page.width / 2);
    EXPECT_EQ(fax->y, 288 + 3 * kBodyHeight);
    // The next recipient starts four lines lower.
    if (c.listed > 1) {
      // Index 8 is the second recipient's first text, after the title and seven texts. It sits at
      // 288 + 300 = 588, four lines of 60 below the first recipient's 348.
      EXPECT_EQ(texts[1 + 7].y, 288 + 5 * kBodyHeight);
    }
  }
}

TEST(CoverPageDrawing, LogoAtPixelsTimesZoomTimesFourPercentInTheFreeSpace) {
  CoverPageContent content = Content();
  content.settings.logoOn = 1;
  content.settings.logoZoom = 50;
  content.settings.logoX = 100;
  content.settings.logoY = 50;
  LogoBitmap logo;
  logo.width = 100;
  logo.height = 30;
  content.logo = logo;
  const std::vector<CanvasOp> logos = OfKind(Draw(content), CanvasOp::Kind::kLogo);
  ASSERT_EQ(logos.size(), 1u);
  // At 50 percent zoom each pixel becomes 2, so 100 by 30 gives 200 by 60. The position is a
  // percentage of the space left over: 100 percent of 3240 - 200 puts the logo against the right
  // edge, and 50 percent of 4583 - 60 gives 2261, rounded down.
  EXPECT_EQ(logos[0].rect, (CoverRect{3240 - 200, (4583 - 60) / 2, 3240, (4583 - 60) / 2 + 60}));
}

// Multiplying INT_MAX or INT_MIN by the unit would overflow a signed int, which is undefined in
// C++, so results stop at the limits. The extreme line is drawn too, but only the title's values
// are checked.
TEST(CoverPageDrawing, AbsurdTemplateValuesSaturateInsteadOfOverflowing) {
  CoverPageContent content = Content();
  content.style.titleX = INT_MAX;
  content.style.titleY = INT_MIN;
  content.style.titleFontSize = INT_MAX;
  content.style.lines = {{INT_MIN, INT_MAX, INT_MAX, INT_MIN}};
  content.settings.subjectOn = 1;
  const std::vector<CanvasOp> ops = Draw(content);
  const CanvasOp* title = TextOp(ops, u"FAX");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->x, INT_MAX);
  EXPECT_EQ(title->y, INT_MIN);
  EXPECT_EQ(title->font.height, INT_MAX);
}

TEST(CoverPageRecords, WholeRecordsUpToTheChosenCount) {
  const std::vector<std::uint8_t> three =
      test::FileOf(std::vector<AddressEntry>{test::Person(u"1", u"A"), test::Person(u"2", u"B"), test::Person(u"3", u"C")});
  std::vector<std::uint8_t> broken = three;
  // Two whole records and 500 bytes of a third; the incomplete tail must not be returned as a
  // record.
  broken.resize(2 * sizeof(AddressEntry) + 500);
  struct Case {
    const char* name;
    const std::vector<std::uint8_t>* bytes;
    int chosen;
    std::size_t records;
  } const kCases[] = {
      {"all", &three, 3, 3}, {"fewer chosen", &three, 2, 2}, {"more chosen", &three, 9, 3},
      {"broken last record", &broken, 3, 2}, {"negative count", &three, -1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<AddressEntry> records = RecipientRecords(*c.bytes, c.chosen);
    ASSERT_EQ(records.size(), c.records);
    if (!records.empty()) {
      // The names run A, B, C, so the last one shows that records are taken from the front in
      // order: with 2 records it must be B.
      EXPECT_EQ(test::NameOf(records.back()), std::u16string(1, static_cast<char16_t>(u'A' + c.records - 1)));
    }
  }
}

}  // namespace
}  // namespace fax

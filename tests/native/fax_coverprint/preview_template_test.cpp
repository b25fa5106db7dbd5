// The cover-sheet page's preview of a template style on a recording canvas, where one
// layout unit is one pixel: the title, lines measured from the far edges, the bottom line,
// the blocks the switches turn on, and the recipient list with its limits.
#include "fax/coverprint/preview_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fax/recipients/fixed_text.h"
#include "tests/native/fax_recipients/fax_test_records.h"
#include "testbed/coverprint/recording_canvas.h"

namespace fax {
namespace {

using testbed::CanvasOp;

// By the 101 x 130 portrait grid worked out in print_layout_test.cpp, min(120 / 101, 170 / 130)
// truncates to 1, so one unit is one pixel. A much larger page would raise the unit to 2 and shift
// the coordinates expected below.
constexpr int kWidth = 120;
constexpr int kHeight = 170;
// The bottom line is expected 20 units above the lower edge: 170 - 20 = 150.
constexpr int kBottomY = kHeight - 20;

// The tests start from this content and change only what they check. It sets no style lines, so
// the blocks that hang from the last line hang from the title's bottom instead, at 8 + 10 = 18.
// The date line is filled in, but a test that wants it drawn must set dateOn.
PreviewTemplateContent Content() {
  PreviewTemplateContent content;
  content.width = kWidth;
  content.height = kHeight;
  content.style.title = u"FAX";
  content.style.titleFontSize = 10;
  content.style.titleX = 12;
  content.style.titleY = 8;
  content.dateLine = u"DATE TIME: 2026.12.17 21:05:09";
  return content;
}

std::vector<CanvasOp> Draw(const PreviewTemplateContent& content) {
  testbed::RecordingCanvas canvas;
  DrawPreviewTemplate(canvas, content);
  return canvas.ops;
}

// Finds the first text equal to the whole string, leading blanks included, so " ADDRESS: " of a
// recipient and "ADDRESS: " of the sender stay apart. The pointer leads into ops: keep the vector
// in a named variable as long as the result is used.
const CanvasOp* TextOp(const std::vector<CanvasOp>& ops, const std::u16string& text) {
  for (const CanvasOp& op : ops) {
    if (op.kind == CanvasOp::Kind::kText && op.text == text) return &op;
  }
  return nullptr;
}

// Returns copies in drawing order, so it may be given the temporary result of Draw directly.
std::vector<CanvasOp> Lines(const std::vector<CanvasOp>& ops) {
  std::vector<CanvasOp> lines;
  for (const CanvasOp& op : ops) {
    if (op.kind == CanvasOp::Kind::kLine) lines.push_back(op);
  }
  return lines;
}

TEST(PreviewTemplate, CanvasPaperIsTheOutlineTimesSixFifthsTruncated) {
  // Each edge is scaled by itself: 11 * 6 / 5 = 13.2 gives 13, 4 * 6 / 5 = 4.8 gives 4, 101 gives
  // 121.2 and so 121, 131 gives 157.2 and so 157. The 4 shows that the result is cut, not rounded.
  const CoverRect paper = PreviewCanvasPaper({11, 4, 101, 131});
  EXPECT_EQ(paper.left, 13);
  EXPECT_EQ(paper.top, 4);
  EXPECT_EQ(paper.right, 121);
  EXPECT_EQ(paper.bottom, 157);
}

TEST(PreviewTemplate, DateLineHasTwoDigitFields) {
  EXPECT_EQ(PreviewDateLine(2026, 3, 7, 4, 5, 6), u"DATE TIME: 2026.03.07 04:05:06");
}

// The box reaches one pixel past the text on both sides and takes its exact height. Left-aligned
// at 12 it runs from 11 to 11 + 17 = 28. Centred at 60, half of 15 truncates to 7, so it starts at
// 60 - 7 - 1 = 52 and ends at 69.
TEST(PreviewTemplate, TitleInTheFixedFaceLeftCentredOrOnABox) {
  struct Case {
    const char* name;
    bool centred;
    bool rectangle;
    int x;
    TextInk ink;
    bool box;
    CoverRect boxRect;
  } const kCases[] = {
      // "FAX" at height 10 measures 15 x 10 on the recording canvas.
      {"left", false, false, 12, TextInk::kBlack, false, {}},
      {"left on a box", false, true, 12, TextInk::kWhite, true, {11, 8, 11 + 17, 18}},
      {"centred", true, false, kWidth / 2, TextInk::kBlack, false, {}},
      {"centred on a box", true, true, kWidth / 2, TextInk::kWhite, true, {60 - 7 - 1, 8, 60 - 7 - 1 + 17, 18}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PreviewTemplateContent content = Content();
    // A face unlike the expected one, so the check below can tell whether the template's face
    // leaked into the title.
    content.define.fontName = u"Template Face";
    content.define.charset = 128;
    content.style.centred = c.centred;
    content.style.rectangle = c.rectangle;
    const auto ops = Draw(content);
    const CanvasOp* title = TextOp(ops, u"FAX");
    ASSERT_NE(title, nullptr);
    // A centred title is drawn at the paper's middle with centre alignment; its left edge is
    // worked out for the box alone.
    EXPECT_EQ(title->x, c.x);
    EXPECT_EQ(title->y, 8);
    EXPECT_EQ(title->ink, c.ink);
    EXPECT_EQ(title->align, c.centred ? TextAlign::kCentre : TextAlign::kLeft);
    EXPECT_EQ(title->font.face, u"MS Sans Serif");  // not the template's face
    // The charset does come from the template, unlike the face.
    EXPECT_EQ(title->font.charset, 128);
    EXPECT_EQ(title->font.weight, 400);
    EXPECT_EQ(title->font.height, 10);
    // The fill has to be the first operation, since a box painted after the title would cover it.
    const bool filled = !ops.empty() && ops.front().kind == CanvasOp::Kind::kFill;
    EXPECT_EQ(filled, c.box);
    // Without a recorded fill the check above has already failed, and front() of an empty list
    // must not be read.
    if (c.box && filled) {
      EXPECT_EQ(ops.front().rect.left, c.boxRect.left);
      EXPECT_EQ(ops.front().rect.top, c.boxRect.top);
      EXPECT_EQ(ops.front().rect.right, c.boxRect.right);
      EXPECT_EQ(ops.front().rect.bottom, c.boxRect.bottom);
    }
  }
}

TEST(PreviewTemplate, StyleLinesInPixelsFromTheFarEdgesThenTheBottomLine) {
  PreviewTemplateContent content = Content();
  // The first line mixes both kinds of ends: -15 becomes 120 - 15 = 105 and -40 becomes 170 - 40 =
  // 130, while 30 and 100 count from the near edges. The second has only positive values, which
  // stay as they are.
  content.style.lines = {{-15, 30, 100, -40}, {5, 6, 7, 8}};
  const auto lines = Lines(Draw(content));
  // Two style lines and the bottom line, which comes last. The assertion also guards the indexing
  // below.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].line.x1, kWidth - 15);
  EXPECT_EQ(lines[0].line.y1, 30);
  EXPECT_EQ(lines[0].line.x2, 100);
  EXPECT_EQ(lines[0].line.y2, kHeight - 40);
  EXPECT_EQ(lines[1].line.x1, 5);
  EXPECT_EQ(lines[1].line.y2, 8);
  EXPECT_EQ(lines[2].line.x1, 15);
  EXPECT_EQ(lines[2].line.x2, kWidth - 15);
  EXPECT_EQ(lines[2].line.y1, kBottomY);
  EXPECT_EQ(lines[2].line.y2, kBottomY);
  for (const CanvasOp& line : lines) EXPECT_EQ(line.penWidth, 1);
}

TEST(PreviewTemplate, SwitchesTurnOnTheSubjectDateAndSenderWhereTheyHang) {
  PreviewTemplateContent content = Content();
  // The start of the last style line, (20, 40), is the anchor of the subject.
  content.style.lines = {{20, 40, 90, 40}};
  content.settings.subjectOn = 1;
  content.settings.dateOn = 1;
  content.settings.senderOn = 1;
  CopyToField(content.settings.subject, std::u16string_view(u"Quote"));
  content.settings.sender = test::Person(u"1", u"Ann", u"Kita");
  const auto ops = Draw(content);

  const CanvasOp* subject = TextOp(ops, u"Quote");
  ASSERT_NE(subject, nullptr);
  EXPECT_EQ(subject->font.face, u"Arial");
  EXPECT_EQ(subject->font.height, 5);
  EXPECT_EQ(subject->font.width, 2);
  EXPECT_EQ(subject->x, 20);      // the last line's start
  EXPECT_EQ(subject->y, 40 - 5);  // its bottom on the anchor

  const CanvasOp* date = TextOp(ops, content.dateLine);
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->x, 15);
  EXPECT_EQ(date->y, kBottomY - 1);  // one 1-pixel body line above the bottom line
  EXPECT_EQ(date->font.height, 1);

  const CanvasOp* sender = TextOp(ops, u"SENDER: Ann");
  ASSERT_NE(sender, nullptr);
  EXPECT_EQ(sender->x, kWidth / 2);
  // The sender block hangs below the bottom line in the right half, in body lines of one pixel:
  // name at 151, company at 152, address at 157.
  EXPECT_EQ(sender->y, kBottomY + 1);
  const CanvasOp* company = TextOp(ops, u"COMPANY: Kita");
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(company->y, kBottomY + 2);
  // An empty value still prints its label.
  const CanvasOp* address = TextOp(ops, u"ADDRESS: ");
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->y, kBottomY + 7);

  // The texts stay filled in, so their absence from the second drawing is due to the switches
  // alone.
  content.settings.subjectOn = 0;
  content.settings.dateOn = 0;
  content.settings.senderOn = 0;
  const auto bare = Draw(content);
  EXPECT_EQ(TextOp(bare, u"Quote"), nullptr);
  EXPECT_EQ(TextOp(bare, content.dateLine), nullptr);
  EXPECT_EQ(TextOp(bare, u"SENDER: Ann"), nullptr);
}

TEST(PreviewTemplate, CentredTitlePutsTheSubjectAtThePapersCentre) {
  PreviewTemplateContent content = Content();
  content.style.centred = true;
  content.settings.subjectOn = 1;
  CopyToField(content.settings.subject, std::u16string_view(u"Quote"));
  const auto ops = Draw(content);
  const CanvasOp* subject = TextOp(ops, u"Quote");
  ASSERT_NE(subject, nullptr);
  EXPECT_EQ(subject->x, kWidth / 2);
  EXPECT_EQ(subject->align, TextAlign::kCentre);
  // With no style line the anchor is the title's bottom, 8 + 10 = 18, and the subject of height 5
  // ends there: 18 - 5 = 13.
  EXPECT_EQ(subject->y, 8 + 10 - 5);
}

// Outside the Japanese locale the title keeps width 0, which for a Windows font leaves the
// proportions to the face. In the Japanese locale a height of 10 gets width 3, and a height of 2
// still gets 1, because 0 would bring back the default width.
TEST(PreviewTemplate, JapaneseLocaleNarrowsTheTitleAndChangesTheSubjectFace) {
  struct Case {
    bool japanese;
    int titleSize;
    int titleWidth;
    const char16_t* subjectFace;
  } const kCases[] = {{false, 10, 0, u"Arial"}, {true, 10, 3, u"MS Sans Serif"}, {true, 2, 1, u"MS Sans Serif"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.titleSize);
    PreviewTemplateContent content = Content();
    content.japanese = c.japanese;
    content.style.titleFontSize = c.titleSize;
    content.settings.subjectOn = 1;
    CopyToField(content.settings.subject, std::u16string_view(u"Quote"));
    const auto ops = Draw(content);
    const CanvasOp* title = TextOp(ops, u"FAX");
    const CanvasOp* subject = TextOp(ops, u"Quote");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(subject, nullptr);
    EXPECT_EQ(title->font.width, c.titleWidth);
    EXPECT_EQ(subject->font.face, c.subjectFace);
  }
}

// Names run PA, PB, PC and so on, one letter for each person, so n should stay within 26; the
// largest list here is 13.
std::vector<AddressEntry> People(int n) {
  std::vector<AddressEntry> people;
  for (int i = 0; i < n; ++i) {
    const std::u16string name = u"P" + std::u16string(1, static_cast<char16_t>(u'A' + i));
    people.push_back(test::Person(u"1", name));
  }
  return people;
}

// The limit itself still fits: 10 of 10 are listed, 13 of 10 are not. Past it a single line
// replaces the list, so the first person's name must be missing exactly when that line is present.
TEST(PreviewTemplate, TooManyRecipientsShowAsAllUsers) {
  struct Case {
    int count;
    int max;
    bool allUsers;
  } const kCases[] = {{13, 10, true}, {10, 10, false}, {6, 5, true}, {5, 5, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.count);
    PreviewTemplateContent content = Content();
    content.settings.recipientListOn = 1;
    content.maxRecipients = c.max;
    content.recipients = People(c.count);
    const auto ops = Draw(content);
    const CanvasOp* all = TextOp(ops, u"Receiver: All Users");
    EXPECT_EQ(all != nullptr, c.allUsers);
    if (all != nullptr) {
      EXPECT_EQ(all->x, 15);
      // Two units below the anchor, which is the title's bottom: 18 + 2 = 20.
      EXPECT_EQ(all->y, 8 + 10 + 2);
    }
    EXPECT_EQ(TextOp(ops, u" USER: PA") != nullptr, !c.allUsers);
  }
}

// The second recipient starts three lines after the first, at 20 + 3 = 23. Name and address stand
// in the left column at 15, email and fax in the right one at 60.
TEST(PreviewTemplate, RecipientsListThreeLinesEachBelowTheAnchor) {
  PreviewTemplateContent content = Content();
  content.settings.recipientListOn = 1;
  content.recipients = People(2);
  content.recipients[1] = test::Person(u"2", u"Bo");
  CopyToField(content.recipients[1].email, std::u16string_view(u"b@x"));
  CopyToField(content.recipients[1].fax, std::u16string_view(u"0311"));
  const auto ops = Draw(content);
  const int top = 8 + 10 + 2;
  struct Expected {
    std::u16string text;
    int x;
    int y;
  } const kExpected[] = {{u" USER: PA", 15, top},          {u" ADDRESS: ", 15, top + 2},
                         {u" USER: Bo", 15, top + 3},      {u" EMAIL: b@x", kWidth / 2, top + 3},
                         {u" FAX NO.: 0311", kWidth / 2, top + 4}};
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(std::string(e.text.begin(), e.text.end()));
    // Both recipients have an empty address, and TextOp returns the earlier one, so " ADDRESS: "
    // is checked at the first recipient's third line, 20 + 2 = 22.
    const CanvasOp* op = TextOp(ops, e.text);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->x, e.x);
    EXPECT_EQ(op->y, e.y);
    EXPECT_EQ(op->ink, TextInk::kBlackOpaque);
  }
  const auto off = Draw(Content());  // the switch is off
  EXPECT_EQ(TextOp(off, u" USER: PA"), nullptr);
}

TEST(PreviewTemplate, ChosenPersonsStopBeforeTheBottomLineOthersDoNot) {
  // The anchor sits 3 pixels above the bottom line: the first recipient's lines reach it.
  for (const bool chosen : {true, false}) {
    SCOPED_TRACE(chosen ? "chosen person" : "manual recipient");
    PreviewTemplateContent content = Content();
    content.settings.recipientListOn = 1;
    // The style line at 145 puts the first recipient's three lines at 147, 148 and 149, directly
    // above the bottom line at 150.
    content.style.lines = {{30, kBottomY - 5, 40, kBottomY - 5}};
    content.recipients = People(1);
    // Entries from this index on count as chosen persons: 0 makes the only recipient one, 1 leaves
    // it a manual recipient.
    content.firstChosenPerson = chosen ? 0 : 1;
    const auto ops = Draw(content);
    EXPECT_NE(TextOp(ops, u" USER: PA"), nullptr);
    EXPECT_NE(TextOp(ops, u" PHONE NO.: "), nullptr);
    // Only the third line, at 149, tells the two kinds apart: it is dropped for a chosen person
    // and drawn for a manual recipient.
    EXPECT_EQ(TextOp(ops, u" ADDRESS: ") != nullptr, !chosen);
  }
}

}  // namespace
}  // namespace fax

/*
 * Draws the cover page in one pass, turning template units into pixels with the page's layout
 * unit. The title yields an anchor point, which each template line then moves to its own start;
 * the subject and the recipient list are placed from the final anchor, the date and sender from
 * the bottom line. The canvas keeps its current font, so the order of the blocks matters: title,
 * subject and body each set theirs before measuring or drawing. The logo comes last, over whatever
 * is already there.
 */
#include "fax/coverprint/cover_page_drawing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fax/recipients/fixed_text.h"

namespace fax {
namespace {

constexpr int kTitleWeight = 700;
constexpr int kSubjectWeight = 400;
constexpr int kBodyWeight = 700;
constexpr int kSubjectUnits = 5;
constexpr int kMarginUnits = 15;  // left edge of the date and the recipient list

// Template values times the unit; absurd values saturate instead of overflowing.
int Narrow(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX)); }
// The product is formed in 64 bits, where two ints cannot overflow, and only then narrowed.
int Scaled(int value, int unit) { return Narrow(std::int64_t{value} * unit); }
// Positions next to a template position, which may lie anywhere.
int Offset(int position, std::int64_t by) { return Narrow(position + by); }

template <std::size_t N>
std::u16string Labelled(const std::u16string& label, const char16_t (&field)[N]) {
  std::u16string text = label;
  text += u' ';
  text += FieldText(field);
  return text;
}

struct Point {
  int x;
  int y;
};

// The title, and the point below it where the subject and the recipient list hang.
Point DrawTitle(CoverCanvas& canvas, const CoverPageContent& content, int unit) {
  // The font must be set before the title is measured, since the box and the returned anchor both
  // depend on its extent.
  const TemplateStyle& style = content.style;
  canvas.SetFont({content.define.fontName, content.define.charset, kTitleWeight, Scaled(style.titleFontSize, unit)});
  const TextExtent extent = canvas.Measure(style.title);
  const int x = style.centred ? content.page.width / 2 : Scaled(style.titleX, unit);
  const int y = Scaled(style.titleY, unit);
  const TextAlign align = style.centred ? TextAlign::kCentre : TextAlign::kLeft;
  if (style.rectangle) {
    // The box is one pixel wider than the text on each side. A centred title 200 wide on a page
    // 1000 wide has x 500, so the box runs from 399 to 601; a left-aligned one at 50 gets 49 to
    // 251.
    const int left = style.centred ? Offset(x, -std::int64_t{extent.width} / 2 - 1) : Offset(x, -1);
    // The box goes down before the text, which is white on a transparent background and would
    // otherwise be covered.
    canvas.FillBlack({left, y, Offset(left, std::int64_t{extent.width} + 2), Offset(y, extent.height)});
    canvas.Text(x, y, style.title, align, TextInk::kWhite);
  } else {
    canvas.Text(x, y, style.title, align, TextInk::kBlack);
  }
  return {x, Offset(y, extent.height)};
}

void DrawRecipients(CoverCanvas& canvas, const CoverPageContent& content, Point anchor, int lineHeight, int unit) {
  // The plan weighs the stored count against the records really present and the page's limit. The
  // loop below indexes the records without a check of its own, so the planned count must not
  // exceed the size passed here.
  const RecipientPlan plan = PlanRecipients(content.chosenRecipients, static_cast<int>(content.recipients.size()),
                                            content.page.maxRecipients);
  const int left = kMarginUnits * unit;
  const int right = content.page.width / 2;
  if (plan.allUsers) {
    // The single replacement line is set one line height below the anchor.
    canvas.Text(left, Offset(anchor.y, lineHeight), content.allUsersLabel, TextAlign::kLeft, TextInk::kBlackOpaque);
    return;
  }
  for (int i = 0; i < plan.recipients; ++i) {
    const auto lines = RecipientText(content.recipients[static_cast<std::size_t>(i)], content.labels);
    for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
      const int y = RecipientLineY(anchor.y, lineHeight, i, l);
      canvas.Text(left, y, lines[static_cast<std::size_t>(l)].left, TextAlign::kLeft, TextInk::kBlackOpaque);
      // An empty right half is skipped, so no opaque text call is made for it.
      if (!lines[static_cast<std::size_t>(l)].right.empty()) {
        canvas.Text(right, y, lines[static_cast<std::size_t>(l)].right, TextAlign::kLeft, TextInk::kBlackOpaque);
      }
    }
  }
}

}  // namespace

std::vector<AddressEntry> RecipientRecords(const std::vector<std::uint8_t>& bytes, int chosen) {
  // Division drops a trailing partial record: 2000 bytes hold two records of 940, and a larger
  // chosen count still gives two. A negative count gives none.
  const std::size_t whole = bytes.size() / sizeof(AddressEntry);
  const std::size_t count = std::min<std::size_t>(whole, static_cast<std::size_t>(std::max(chosen, 0)));
  std::vector<AddressEntry> records(count);
  if (count != 0) std::memcpy(records.data(), bytes.data(), count * sizeof(AddressEntry));
  return records;
}

std::array<std::u16string, 7> SenderLines(const AddressEntry& s, const RecipientLabels& labels) {
  return {Labelled(labels.name, s.name),           Labelled(labels.company, s.company),
          Labelled(labels.department, s.department), Labelled(labels.telephone, s.telephone),
          Labelled(labels.fax, s.fax),             Labelled(labels.email, s.email),
          Labelled(labels.address, s.address)};
}

void DrawCoverPage(CoverCanvas& canvas, const CoverPageContent& content) {
  const PrintPage& page = content.page;
  const int unit = LayoutUnit(page);
  const int penWidth = 2 * kPenBase;
  const CoverPageSettings& settings = content.settings;

  Point anchor = DrawTitle(canvas, content, unit);
  for (const TemplateLine& line : content.style.lines) {
    // Horizontal ends are resolved against the page width and vertical ones against its height.
    const PrintLine ends{LineEnd(line.sx, unit, page.width), LineEnd(line.sy, unit, page.height),
                         LineEnd(line.ex, unit, page.width), LineEnd(line.ey, unit, page.height)};
    canvas.Line(ends, penWidth);
    // After the loop the anchor is the start of the last template line; with no lines it stays
    // below the title.
    anchor = {ends.x1, ends.y1};
  }
  const PrintLine bottom = BottomLine(page, unit);
  canvas.Line(bottom, penWidth);

  // Only the value 1 turns a block on, here and for the date, sender, recipients and logo.
  if (settings.subjectOn == 1) {
    canvas.SetFont({content.define.fontName, content.define.charset, kSubjectWeight, kSubjectUnits * unit});
    const std::u16string subject(FieldText(settings.subject));
    const TextExtent extent = canvas.Measure(subject);
    // The text's top is raised by its own height so that it ends at the anchor: anchor 300 and
    // height 40 give 260. A centred style ignores the anchor's x.
    if (content.style.centred) {
      canvas.Text(page.width / 2, Offset(anchor.y, -std::int64_t{extent.height}), subject, TextAlign::kCentre,
                  TextInk::kBlack);
    } else {
      canvas.Text(anchor.x, Offset(anchor.y, -std::int64_t{extent.height}), subject, TextAlign::kLeft,
                  TextInk::kBlack);
    }
  }

  // u x 1.9, truncated.
  canvas.SetFont({content.define.fontName, content.define.charset, kBodyWeight, Scaled(unit, 19) / 10});
  // Measured with the body font just set, this height spaces the date, sender and recipient lines,
  // so no other font may be set before they are drawn.
  const int lineHeight = canvas.Measure(u"X").height;
  if (settings.dateOn == 1) {
    canvas.Text(kMarginUnits * unit, Offset(bottom.y1, -std::int64_t{lineHeight}), content.dateLine, TextAlign::kLeft, TextInk::kBlack);
  }
  if (settings.senderOn == 1) {
    // The sender block runs downwards from the bottom line in the right half of the page, while
    // the date sits just above that line.
    int y = bottom.y1;
    for (const std::u16string& line : SenderLines(settings.sender, content.labels)) {
      canvas.Text(page.width / 2, y, line, TextAlign::kLeft, TextInk::kBlack);
      y = Offset(y, lineHeight);
    }
  }
  if (settings.recipientListOn == 1) DrawRecipients(canvas, content, anchor, lineHeight, unit);

  if (settings.logoOn == 1 && content.logo) {
    // A logo switched on in the settings is still left out when no bitmap was supplied.
    const LogoBitmap& logo = *content.logo;
    canvas.Logo(PrintedLogo(page, logo.width, logo.height, settings.logoZoom, settings.logoX, settings.logoY), logo);
  }
}

}  // namespace fax

/*
 * Draws a small cover sheet from a template style, one layout unit to the pixel.
 * DrawPreviewTemplate carries an anchor point along: the title leaves it at its lower edge, each
 * template line moves it to its own start, and the subject and recipient list are then placed from
 * it. The date and sender blocks hang on the fixed bottom line instead. Text is measured and drawn
 * with the font selected last, so each SetFont must come before the Measure and Text calls that
 * rely on it.
 */
#include "fax/coverprint/preview_template.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "fax/coverprint/print_layout.h"
#include "fax/recipients/fixed_text.h"

namespace fax {
namespace {

// The preview draws with fixed faces whatever the template names: the screen may lack it.
constexpr char16_t kTitleFace[] = u"MS Sans Serif";
constexpr char16_t kTextFace[] = u"Arial";
constexpr int kWeight = 400;
constexpr int kSubjectHeight = 5;
constexpr int kSubjectWidth = 2;
constexpr int kBodyHeight = 1;
constexpr int kMarginUnits = 15;
constexpr int kRecipientGap = 2;  // pixels between the anchor and the recipient list

int Narrow(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX)); }
int Offset(int position, std::int64_t by) { return Narrow(position + by); }

// Taking the field by array reference keeps its width N in the type that FieldText receives.
template <std::size_t N>
std::u16string Labelled(std::u16string_view label, const char16_t (&field)[N]) {
  std::u16string text(label);
  text += FieldText(field);
  return text;
}

struct Point {
  int x;
  int y;
};

// Returns the title's x and the y just below it as the first anchor, and leaves the title font
// selected.
Point DrawTitle(CoverCanvas& canvas, const PreviewTemplateContent& content) {
  const TemplateStyle& style = content.style;
  // A third of a size below 3 truncates to 0, the value the other titles pass, so 1 is the least
  // here.
  const int width = content.japanese ? std::max(style.titleFontSize / 3, 1) : 0;
  canvas.SetFont({kTitleFace, content.define.charset, kWeight, style.titleFontSize, width});
  const TextExtent extent = canvas.Measure(style.title);
  const int x = style.centred ? content.width / 2 : style.titleX;
  const int y = style.titleY;
  const TextAlign align = style.centred ? TextAlign::kCentre : TextAlign::kLeft;
  if (style.rectangle) {
    // The box sticks out one pixel on both sides of the text: a centred title 100 wide at x 300
    // gets 249 to 351. It is filled first because the white text goes on top of it.
    const int left = style.centred ? Offset(x, -std::int64_t{extent.width} / 2 - 1) : Offset(x, -1);
    canvas.FillBlack({left, y, Offset(left, std::int64_t{extent.width} + 2), Offset(y, extent.height)});
    canvas.Text(x, y, style.title, align, TextInk::kWhite);
  } else {
    canvas.Text(x, y, style.title, align, TextInk::kBlack);
  }
  return {x, Offset(y, extent.height)};
}

// Lists the recipients downwards from the anchor, three lines each, in the font the caller
// selected. `bottomY` limits only the chosen persons; entries before them are drawn however far
// down they reach.
void DrawRecipients(CoverCanvas& canvas, const PreviewTemplateContent& content, Point anchor, int lineHeight,
                    int bottomY) {
  const int total = static_cast<int>(content.recipients.size());
  if (total == 0) return;
  const int left = kMarginUnits;
  const int centre = content.width / 2;
  int y = Offset(anchor.y, kRecipientGap);
  // With a limit of 10, ten recipients are listed and eleven become the single line.
  if (total > content.maxRecipients) {
    canvas.Text(left, y, u"Receiver: All Users", TextAlign::kLeft, TextInk::kBlack);
    return;
  }
  for (std::size_t i = 0; i < content.recipients.size(); ++i) {
    const AddressEntry& r = content.recipients[i];
    const std::u16string lines[3][2] = {{Labelled(u" USER: ", r.name), Labelled(u" EMAIL: ", r.email)},
                                        {Labelled(u" PHONE NO.: ", r.telephone), Labelled(u" FAX NO.: ", r.fax)},
                                        {Labelled(u" ADDRESS: ", r.address), u""}};
    for (const auto& line : lines) {
      // The chosen persons, listed last, give way to the bottom line and what hangs on it.
      if (i >= content.firstChosenPerson && Offset(y, lineHeight) >= bottomY) return;
      canvas.Text(left, y, line[0], TextAlign::kLeft, TextInk::kBlackOpaque);
      if (!line[1].empty()) canvas.Text(centre, y, line[1], TextAlign::kLeft, TextInk::kBlackOpaque);
      y = Offset(y, lineHeight);
    }
  }
}

}  // namespace

CoverRect PreviewCanvasPaper(const CoverRect& o) {
  // Multiplying in 64 bits before dividing avoids overflow and loses only the last fraction: 33
  // becomes 198 / 5 = 39.
  const auto scaled = [](int v) { return Narrow(std::int64_t{v} * 6 / 5); };
  return {scaled(o.left), scaled(o.top), scaled(o.right), scaled(o.bottom)};
}

std::u16string PreviewDateLine(int year, int month, int day, int hour, int minute, int second) {
  char text[80];
  std::snprintf(text, sizeof text, "DATE TIME: %d.%02d.%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  // The formatted text is plain ASCII, so each char widens to one UTF-16 unit.
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

void DrawPreviewTemplate(CoverCanvas& canvas, const PreviewTemplateContent& content) {
  // Columns and rows equal the pixel size, which matches the unit of 1 passed to LineEnd and
  // BottomLine below.
  const PrintPage page{content.width, content.height, content.width, content.height, content.maxRecipients};
  const CoverPageSettings& settings = content.settings;

  Point anchor = DrawTitle(canvas, content);
  for (const TemplateLine& line : content.style.lines) {
    // A negative coordinate counts from the far edge: -15 on a width of 600 becomes 585.
    const PrintLine ends{LineEnd(line.sx, 1, page.width), LineEnd(line.sy, 1, page.height),
                         LineEnd(line.ex, 1, page.width), LineEnd(line.ey, 1, page.height)};
    canvas.Line(ends, 1);
    // Overwritten on each pass, so the last line of the style decides where the subject and
    // recipients go.
    anchor = {ends.x1, ends.y1};
  }
  const PrintLine bottom = BottomLine(page, 1);
  canvas.Line(bottom, 1);

  if (settings.subjectOn == 1) {
    canvas.SetFont({content.japanese ? kTitleFace : kTextFace, content.define.charset, kWeight, kSubjectHeight,
                    kSubjectWidth});
    const std::u16string subject(FieldText(settings.subject));
    const TextExtent extent = canvas.Measure(subject);
    // The subject stands on the anchor with its lower edge at anchor.y, so its height has to be
    // measured first.
    const int top = Offset(anchor.y, -std::int64_t{extent.height});
    if (content.style.centred) {
      canvas.Text(content.width / 2, top, subject, TextAlign::kCentre, TextInk::kBlack);
    } else {
      canvas.Text(anchor.x, top, subject, TextAlign::kLeft, TextInk::kBlack);
    }
  }

  // This font stays selected for the date, sender and recipient blocks, and their common line
  // height is measured with it.
  canvas.SetFont({kTextFace, content.define.charset, kWeight, kBodyHeight});
  const int lineHeight = canvas.Measure(u"X").height;
  // The date ends at the bottom line, while the sender block starts one line height below it.
  if (settings.dateOn == 1) {
    canvas.Text(kMarginUnits, Offset(bottom.y1, -std::int64_t{lineHeight}), content.dateLine, TextAlign::kLeft,
                TextInk::kBlack);
  }
  if (settings.senderOn == 1) {
    const AddressEntry& s = settings.sender;
    const std::u16string lines[] = {Labelled(u"SENDER: ", s.name),       Labelled(u"COMPANY: ", s.company),
                                    Labelled(u"DEPARTMENT: ", s.department), Labelled(u"PHONE NO.: ", s.telephone),
                                    Labelled(u"FAX NO.: ", s.fax),        Labelled(u"EMAIL: ", s.email),
                                    Labelled(u"ADDRESS: ", s.address)};
    int y = Offset(bottom.y1, lineHeight);
    for (const std::u16string& line : lines) {
      canvas.Text(content.width / 2, y, line, TextAlign::kLeft, TextInk::kBlack);
      y = Offset(y, lineHeight);
    }
  }
  if (settings.recipientListOn == 1) DrawRecipients(canvas, content, anchor, lineHeight, bottom.y1);
}

}  // namespace fax

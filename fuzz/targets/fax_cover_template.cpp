// Reads a cover-sheet template whose every value comes from the input, together with
// stored cover-sheet settings and recipient record bytes, and lays the page out: no
// crash, no undefined arithmetic, counts and ranges bounded.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fax/coverprint/cover_clamps.h"
#include "fax/coverprint/cover_template.h"
#include "fax/coverprint/paper_fit.h"
#include "fax/coverprint/print_layout.h"
#include "fax/coverprint/recipient_text.h"
#include "fuzz_check.h"

namespace {

// Each value read takes its text or number from the input; an exhausted input reads as
// a missing key.
class FuzzedProfile : public fax::ProfileReader {
 public:
  explicit FuzzedProfile(FuzzedDataProvider* in) : in_(in) {}
  std::u16string String(std::string_view, std::string_view, std::u16string_view fallback) const override {
    // Spends one bool per text, so a key can be missing while input is still left. The pointer
    // lets this const method advance the shared provider, which makes the order of reads decide
    // which value gets which bytes.
    if (in_->remaining_bytes() == 0 || in_->ConsumeBool()) return std::u16string(fallback);
    const std::string bytes = in_->ConsumeRandomLengthString(16);
    // Widens byte by byte, giving at most 16 characters, possibly with zeros among them. Where
    // char is signed, a byte such as 0x80 becomes 0xFF80.
    return std::u16string(bytes.begin(), bytes.end());
  }
  // Ignores the key and returns any int, so a line count may come back negative or huge and the
  // reader itself has to bound it.
  int Int(std::string_view, std::string_view, int fallback) const override {
    if (in_->remaining_bytes() == 0) return fallback;
    return in_->ConsumeIntegral<int>();
  }

 private:
  FuzzedDataProvider* in_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  fax::CoverPageSettings settings{};
  const std::vector<std::uint8_t> stored = in.ConsumeBytes<std::uint8_t>(sizeof settings);
  // Short input fills only the front of the settings and the rest stays zero. The empty case is
  // skipped because an empty vector may return a null pointer, which memcpy must not get even for
  // zero bytes.
  if (!stored.empty()) std::memcpy(&settings, stored.data(), stored.size());
  const FuzzedProfile profile(&in);

  const fax::TemplateDefine define = fax::ReadTemplateDefine(profile);
  CHECK(define.styleCount >= 0 && define.styleCount <= fax::kMaxStyles);
  // Must follow the reading of the define, whose styleCount is the upper limit, and precede the
  // uses of style, orientation and paper size below.
  fax::ClampCoverSettings(settings, define.styleCount);
  // The upper end is included: with a styleCount of 3, styles 0 to 3 pass, and with 0 only style 0
  // does.
  CHECK(settings.style >= 0 && settings.style <= define.styleCount);
  CHECK(settings.logoZoom >= fax::kMinZoom && settings.logoZoom <= fax::kMaxZoom);
  CHECK(settings.logoX >= 0 && settings.logoX <= 100 && settings.logoY >= 0 && settings.logoY <= 100);
  CHECK(settings.paperWidth > 0 && settings.paperHeight > 0);

  const fax::TemplateStyle style = fax::ReadTemplateStyle(profile, settings.style);
  CHECK(style.lines.size() <= static_cast<std::size_t>(fax::kMaxTemplateLines));

  const fax::PrintPage page = fax::A4PrintPage(settings.orientation);
  const int unit = fax::LayoutUnit(page);
  // The layout unit has to be the same for whatever orientation the clamping left.
  CHECK(unit == 32);
  // The results are dropped; the calls run so that sanitizers see the arithmetic on extreme
  // template coordinates. Start points are scaled by unit, end points by 1.
  for (const fax::TemplateLine& line : style.lines) {
    (void)fax::LineEnd(line.sx, unit, page.width);
    (void)fax::LineEnd(line.sy, unit, page.height);
    (void)fax::LineEnd(line.ex, 1, page.width);
    (void)fax::LineEnd(line.ey, 1, page.height);
  }
  (void)fax::LineEnd(style.titleX, unit, page.width);
  (void)fax::BottomLine(page, unit);

  // Either side may be 0, so fitting must cope with an empty area; the paper sizes were checked to
  // be positive above.
  const fax::CoverRect square{0, 0, in.ConsumeIntegralInRange<int>(0, 4000), in.ConsumeIntegralInRange<int>(0, 4000)};
  (void)fax::FitPaper(fax::CentredSquare(square), {settings.paperWidth, settings.paperHeight}, settings.orientation);

  // Covers negative counts as well, which must still plan between 0 and the page's maxRecipients.
  const int chosen = in.ConsumeIntegral<std::int16_t>();
  const fax::RecipientPlan plan = fax::PlanRecipients(chosen, in.ConsumeIntegralInRange<int>(0, 100), page.maxRecipients);
  CHECK(plan.recipients >= 0 && plan.recipients <= page.maxRecipients);
  // A plan that stands for all users must not list single recipients as well.
  CHECK(!(plan.allUsers && plan.recipients != 0));

  // A recipient record as REC.DAT holds it: every text ends at its field's width.
  fax::AddressEntry recipient{};
  const std::vector<std::uint8_t> record = in.ConsumeBytes<std::uint8_t>(sizeof recipient);
  if (!record.empty()) std::memcpy(&recipient, record.data(), record.size());
  for (const fax::RecipientTextLine& line : fax::RecipientText(recipient, fax::RecipientLabels{})) {
    // The record's bytes are arbitrary, so a field may have no terminator; a text read on into the
    // next field would break this bound.
    CHECK(line.left.size() <= 3 + fax::kTextChars && line.right.size() <= 3 + fax::kTextChars);
  }
  return 0;
}

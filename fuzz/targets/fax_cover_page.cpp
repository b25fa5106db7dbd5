// Draws the printed cover page from a template whose every value comes from the input,
// stored settings, a recipient count and recipient file bytes, and logo file bytes, onto
// a recording canvas: no crash, no undefined arithmetic, no read outside the logo's
// block, and no more drawing than the page can hold.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fax/coverprint/cover_clamps.h"
#include "fax/coverprint/cover_page_drawing.h"
#include "fuzz_check.h"
#include "testbed/coverprint/recording_canvas.h"

namespace {

class FuzzedProfile : public fax::ProfileReader {
 public:
  explicit FuzzedProfile(FuzzedDataProvider* in) : in_(in) {}
  std::u16string String(std::string_view, std::string_view, std::u16string_view fallback) const override {
    if (in_->remaining_bytes() == 0 || in_->ConsumeBool()) return std::u16string(fallback);
    const std::string bytes = in_->ConsumeRandomLengthString(16);
    return std::u16string(bytes.begin(), bytes.end());
  }
  int Int(std::string_view, std::string_view key, int fallback) const override {
    if (in_->remaining_bytes() == 0) return fallback;
    // Keep line counts small enough for the run to move on; the reader bounds them.
    if (key == "LINE_COUNT") return in_->ConsumeIntegralInRange<int>(-5, 40);
    return in_->ConsumeIntegral<int>();
  }

 private:
  FuzzedDataProvider* in_;
};

// Reads every pixel byte the logo claims, so that a block shorter than its rows shows.
class TouchingCanvas : public testbed::RecordingCanvas {
 public:
  void Logo(const fax::CoverRect& target, const fax::LogoBitmap& logo) override {
    const std::uint64_t rows = fax::BitmapStride(static_cast<std::uint64_t>(logo.width),
                                                 static_cast<std::uint64_t>(logo.bitsPerPixel)) *
                               static_cast<std::uint64_t>(logo.height);
    CHECK(logo.pixelOffset <= logo.block.size() && rows <= logo.block.size() - logo.pixelOffset);
    unsigned sum = 0;
    for (std::uint64_t i = 0; i < rows; ++i) sum += logo.block[logo.pixelOffset + i];
    volatile unsigned sink = sum;
    (void)sink;
    testbed::RecordingCanvas::Logo(target, logo);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  fax::CoverPageContent content;
  const std::vector<std::uint8_t> stored = in.ConsumeBytes<std::uint8_t>(sizeof content.settings);
  if (!stored.empty()) std::memcpy(&content.settings, stored.data(), stored.size());
  const FuzzedProfile profile(&in);
  content.define = fax::ReadTemplateDefine(profile);
  fax::ClampPrintedCoverSettings(content.settings);
  content.page = fax::A4PrintPage(content.settings.orientation);
  content.style = fax::ReadTemplateStyle(profile, content.settings.style);
  content.chosenRecipients = in.ConsumeIntegral<std::int16_t>();
  const std::vector<std::uint8_t> records =
      in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 12 * sizeof(fax::AddressEntry)));
  content.recipients = fax::RecipientRecords(records, content.chosenRecipients);
  CHECK(content.recipients.size() <= records.size() / sizeof(fax::AddressEntry));
  const std::vector<std::uint8_t> logo = in.ConsumeRemainingBytes<std::uint8_t>();
  content.logo = fax::CheckLogoBitmap(logo.data(), logo.size());

  TouchingCanvas canvas;
  fax::DrawCoverPage(canvas, content);
  // Title and box, the lines, 1 subject, 1 date, 7 sender lines, 7 texts per recipient.
  const std::size_t most = 2 + content.style.lines.size() + 1 + 1 + 1 + 7 +
                           7 * static_cast<std::size_t>(content.page.maxRecipients) + 1;
  CHECK(canvas.ops.size() <= most);
  return 0;
}

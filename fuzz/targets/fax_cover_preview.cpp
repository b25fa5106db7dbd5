// Draws the cover-sheet page's preview of a template style from a template whose every
// value comes from the input, stored settings, a canvas paper size and recipient records,
// onto a recording canvas: no crash, no undefined arithmetic, and no more drawing than
// the style and the recipient list can hold.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fax/coverprint/preview_template.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  fax::PreviewTemplateContent content;
  const std::vector<std::uint8_t> stored = in.ConsumeBytes<std::uint8_t>(sizeof content.settings);
  if (!stored.empty()) std::memcpy(&content.settings, stored.data(), stored.size());
  content.width = in.ConsumeIntegralInRange<int>(1, 4000);
  content.height = in.ConsumeIntegralInRange<int>(1, 4000);
  content.japanese = in.ConsumeBool();
  content.maxRecipients = in.ConsumeBool() ? 10 : 5;
  const FuzzedProfile profile(&in);
  content.define = fax::ReadTemplateDefine(profile);
  content.style = fax::ReadTemplateStyle(profile, content.settings.style);
  const std::size_t count = in.ConsumeIntegralInRange<std::size_t>(0, 14);
  content.firstChosenPerson = in.ConsumeIntegralInRange<std::size_t>(0, count);
  for (std::size_t i = 0; i < count; ++i) {
    fax::AddressEntry entry{};
    const std::vector<std::uint8_t> bytes = in.ConsumeBytes<std::uint8_t>(sizeof entry);
    if (!bytes.empty()) std::memcpy(&entry, bytes.data(), bytes.size());
    content.recipients.push_back(entry);
  }

  testbed::RecordingCanvas canvas;
  fax::DrawPreviewTemplate(canvas, content);
  // Title and box, the lines and the bottom line, 1 subject, 1 date, 7 sender lines,
  // 5 texts per listed recipient.
  const std::size_t most = 2 + content.style.lines.size() + 1 + 1 + 1 + 7 +
                           5 * static_cast<std::size_t>(content.maxRecipients);
  CHECK(canvas.ops.size() <= most);
  return 0;
}

/*
 * Turns a status code into a text and an action while touching neither the string table nor the
 * settings directly. Both are reached through callbacks, and an empty callback counts as a missing
 * message or an unset setting. The text is settled first, so a recorded report carries the same
 * words as a shown one.
 */
#include "scanner/tanzelot/engine/status/error_report.h"

#include <cstring>

#include "common/text/checked_format.h"
#include "scanner/tanzelot/engine/status/status_codes.h"

namespace tanzelot {
namespace {

std::string Lookup(const ErrorReportInputs& in, const char* key) {
  std::string text;
  // A failed lookup may have left something in the text, and an empty text is the sign that starts
  // the fallback.
  if (in.lookup && !in.lookup(key, &text)) text.clear();
  return text;
}

uint32_t Setting(const ErrorReportInputs& in, const char* name, uint32_t fallback) {
  return in.readSetting ? in.readSetting(name, fallback) : fallback;
}

// The largest image the device delivers, for the "too large" question.
const char* LargestImageText(const ErrorReportInputs& in) {
  const uint32_t colorMode = Setting(in, "ColorMode", 1);
  return (colorMode == 24 || colorMode == 48) ? "21000x21000" : "30000x30000";
}

}  // namespace

ErrorReport PlanErrorReport(int code, const ErrorReportInputs& in) {
  ErrorReport report;
  if (code == status::kOk || code == status::kCancelled) return report;

  if (const char* key = StatusMessageKey(code)) {
    const std::string text = Lookup(in, key);
    if (std::strcmp(key, "STR_ERR_TOO_LARGE_IMAGE") == 0) {
      report.text = tanz::FormatChecked(text, {LargestImageText(in)});
    } else if (std::strcmp(key, "STR_ERR_UI_DUAL_BOOT") == 0) {
      report.text = tanz::FormatChecked(text, {in.productName});
    } else if (std::strcmp(key, "STR_ERR_OS_NOT_SUPPORT") == 0) {
      report.text = tanz::FormatChecked(text, {in.deviceName});
    } else {
      report.text = text;
    }
  }
  // Covers a code without a key, a key missing from the table and a formatted text that came out
  // empty.
  if (report.text.empty()) report.text = Lookup(in, "STR_ERR_INVALID_ERROR");

  const bool quiet = Setting(in, "UiDispError", 1) == 0;
  // With UiDispError 0 and the interface shown, code 15 is fatal and recorded, while code 16 is
  // still shown.
  if (quiet && (!in.userInterfaceShown || IsFatalScanError(code))) {
    report.action = ErrorReport::Action::kRecord;
  } else {
    report.action = ErrorReport::Action::kShow;
  }
  return report;
}

}  // namespace tanzelot

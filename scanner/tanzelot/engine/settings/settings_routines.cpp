/*
 * Resets and checks the stored settings by walking the settings table, with extra handling for
 * paper size, preview crop and window positions. InitSettings ties this together at session start:
 * it keeps the store only if an earlier reset completed and ValidateSettings passes, and otherwise
 * runs ResetSettings. The only state shared between calls is the store itself, so the order of
 * writes decides what a later run finds.
 */
#include "scanner/tanzelot/engine/settings/settings_routines.h"

#include <vector>

#include "scanner/tanzelot/engine/params/scan_parameters.h"
#include "scanner/tanzelot/engine/settings/curve_text.h"
#include "scanner/tanzelot/engine/settings/setting_definitions.h"

namespace tanzelot {
namespace {

constexpr int kOk = 0;
constexpr int kUnreadable = 1;
constexpr int kNotAllowed = 2;

// Both codes must stay in the table's DocumentSize list, or a reset would store a value that
// validation rejects.
constexpr int32_t kLetter = 6;
constexpr int32_t kA4 = 1;

// The crop that covers the whole paper (codes 1-7); all zero for any other code.
void WholePaper(int32_t code, double crop[4]) {
  crop[0] = crop[1] = crop[2] = crop[3] = 0.0;
  double width, height;
  if (code >= 1 && code <= 7 && PaperSize(code, &width, &height)) {
    crop[2] = width;
    crop[3] = height;
  }
}

int32_t StoredDocumentSize(SettingsBackend& store) {
  int32_t size = kA4;
  store.ReadDword(setting::kDocumentSize, kA4, &size);
  return size;
}

int ValidateRow(SettingsBackend& store, const SettingDefinition& row) {
  switch (row.kind) {
    case SettingKind::kEnum:
    case SettingKind::kRange: {
      int32_t value = 0;
      // A failed read ends the check even though a fallback was supplied, so a missing setting is
      // a failure and not a silent default.
      if (store.ReadDword(row.name, row.DefaultValue(), &value) != 0) return kUnreadable;
      return SettingValueAllowed(row, value) ? kOk : kNotAllowed;
    }
    case SettingKind::kTextList: {
      std::string text;
      if (store.ReadString(row.name, "", &text) != 0) return kUnreadable;
      int32_t count = 0;
      // The text is judged together with the stored point count, so changing either one can
      // invalidate the row.
      if (store.ReadDword(setting::kToneCurvePointCount, 5, &count) != 0) return kUnreadable;
      return ToneCurveTextValid(count, text) ? kOk : kNotAllowed;
    }
    case SettingKind::kTextChoice: {
      std::string text;
      if (store.ReadString(row.name, "", &text) != 0) return kUnreadable;
      for (int32_t i = 0; i < row.textCount; ++i) {
        if (text == row.texts[i]) return kOk;
      }
      return kNotAllowed;
    }
  }
  return kOk;
}

int ValidatePreviewCrop(SettingsBackend& store) {
  double crop[4];
  // An unreadable crop gives kNotAllowed, unlike an unreadable table row.
  if (store.ReadBinary32(setting::kPreviewCrop, crop) != 0) return kNotAllowed;
  if (crop[0] == 0.0 && crop[1] == 0.0 && crop[2] == 0.0 && crop[3] == 0.0) {
    // For document size 0 the replacement is all zero again, and the check still succeeds once it
    // is written.
    WholePaper(StoredDocumentSize(store), crop);
    return store.WriteBinary32(setting::kPreviewCrop, crop) == 0 ? kOk : kUnreadable;
  }
  return PreviewCropUsable(crop) ? kOk : kNotAllowed;
}

}  // namespace

bool SettingValueAllowed(const SettingDefinition& row, int32_t value) {
  if (row.kind == SettingKind::kRange) {
    // The limits are tested first, so the remainder is taken of a number that is not negative.
    return value >= row.minimum && value <= row.maximum && (value - row.minimum) % row.step == 0;
  }
  for (int32_t i = 0; i < row.valueCount; ++i) {
    if (row.values[i] == value) return true;
  }
  return false;
}

bool PreviewCropUsable(const double crop[4]) {
  const double left = crop[0], top = crop[1], right = crop[2], bottom = crop[3];
  const bool inside = left >= 0 && left <= 216 && right >= 0 && right <= 216 && top >= 0 && top <= 356 &&
                      bottom >= 0 && bottom <= 356;
  // The 0.005 mm allowance absorbs rounding: a width of 12.696 still counts as 12.7. Reversed
  // edges give a negative size and fail here.
  const bool largeEnough = right - left + 0.005 >= 12.7 && bottom - top + 0.005 >= 12.7;
  return inside && largeEnough;
}

std::string SettingsKeyPath(const std::string& capabilityText) {
  return capabilityText.size() >= 260 ? std::string() : capabilityText;
}

bool ToneCurveTextValid(int count, const std::string& text) {
  if (count != 5) return false;
  size_t pos = 0;
  // Starting at -1 lets the first x be 0. Equal neighbours pass, and y values have no order to
  // keep.
  int previousX = -1;
  for (int i = 0; i < count * 2; ++i) {
    if (i > 0) {
      if (pos >= text.size() || text[pos] != ',') return false;
      ++pos;
    }
    int value = 0;
    if (!ReadCurveNumber(text, &pos, &value) || value < 0 || value > 255) return false;
    if (i % 2 == 0) {
      if (value < previousX) return false;
      previousX = value;
    }
  }
  // Rejects anything left after the tenth number; a text with too few numbers has already failed
  // at a missing comma.
  return pos == text.size();
}

int ResetSettings(SettingsBackend& store, bool englishUser) {
  for (const SettingDefinition* row = SettingTableBegin(); row != SettingTableEnd(); ++row) {
    int written = 0;
    switch (row->kind) {
      case SettingKind::kEnum:
      case SettingKind::kRange:
        written = store.WriteDword(row->name, row->DefaultValue());
        break;
      case SettingKind::kTextList:
      case SettingKind::kTextChoice:
        written = store.WriteString(row->name, row->DefaultText());
        break;
    }
    // Stops at the first failed write, leaving earlier rows reset and later ones as they were.
    if (written != 0) return 1;
  }
  // Replaces the size the table loop has just written, and has to come before the crop, which is
  // computed from the stored size.
  int failed = store.WriteDword(setting::kDocumentSize, englishUser ? kLetter : kA4);
  double crop[4];
  WholePaper(StoredDocumentSize(store), crop);
  // From here each write is attempted even if an earlier one failed, and the failures are
  // combined.
  failed |= store.WriteBinary32(setting::kPreviewCrop, crop);
  failed |= store.WriteString(setting::kMainWindowPos, "");
  failed |= store.WriteString(setting::kProgWindowPos, "");
  return failed ? 1 : 0;
}

int ValidateSettings(SettingsBackend& store) {
  for (const SettingDefinition* row = SettingTableBegin(); row != SettingTableEnd(); ++row) {
    const int result = ValidateRow(store, *row);
    if (result != kOk) return result;
  }
  return ValidatePreviewCrop(store);
}

int InitSettings(SettingsBackend& store, bool englishUser, int (*deletePreviewCache)()) {
  // Written before validation, so the check of this row sees 1 and not what was stored earlier.
  // The results of these first writes are ignored.
  store.WriteDword(setting::kUiDispError, 1);
  store.WriteDword(setting::kErrorStatus, 0);
  store.WriteString(setting::kErrorMessage, "");
  // A missing status counts as 1, which forces a reset on the first run.
  int32_t initializeStatus = 1;
  store.ReadDword(setting::kInitializeStatus, 1, &initializeStatus);
  if (initializeStatus == 0 && ValidateSettings(store) == kOk) return 0;

  if (deletePreviewCache) deletePreviewCache();
  const int reset = ResetSettings(store, englishUser);
  if (reset != 0) return reset;
  // Written last, so a reset that fails or is interrupted on the first run leaves no completed
  // mark and is repeated at the next start.
  return store.WriteDword(setting::kInitializeStatus, 0);
}

}  // namespace tanzelot

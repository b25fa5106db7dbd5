/*
 * Carries one set of settings between the settings store, an in-memory record and a fixed byte
 * layout. Saving goes through BuildFavoriteRecord and then EncodeFavoriteRecord; loading goes
 * through DecodeFavoriteRecord, CheckFavoriteRecord and then ApplyFavoriteSettings and
 * CropActionOf. Neither decoding nor applying judges the values, so the check has to sit between
 * them. The two name tables tie each array slot to a setting, and their order is the order in the
 * bytes.
 */
#include "scanner/tanzelot/ui/favorites/favorite_record.h"

#include <cmath>
#include <cstring>
#include <string>

#include "scanner/tanzelot/engine/settings/setting_definitions.h"
#include "scanner/tanzelot/engine/settings/settings_routines.h"

namespace tanzelot {
namespace {

constexpr int kDocumentSizeIndex = 2;     // head[] index of "DocumentSize"
constexpr int kPointCountIndex = 15;      // head[] index of "AdjustTonecurvePointCount"
constexpr int kImageMirrorIndex = 19;     // tail[] index of "ImageMirror"
constexpr int32_t kCustomDocument = 0;

// Lowest byte first whatever the host's order: 0x01020304 is stored as 04 03 02 01.
void PutInt(uint8_t* at, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t GetInt(const uint8_t* at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

void PutDouble(uint8_t* at, double value) {
  uint64_t bits;
  // Shifts need an integer, so the double's bit pattern is copied into one first; GetDouble
  // reverses this.
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

double GetDouble(const uint8_t* at) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(at[i]) << (8 * i);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool IntAllowed(const char* name, int32_t value) {
  const SettingDefinition* row = FindSetting(name);
  return row != nullptr && SettingValueAllowed(*row, value);
}

}  // namespace

// head[i] belongs to name i, and the constants for indexes 2 and 15 rely on it. "DocumentSize"
// lies at byte 4 + 2 x 4 = 12. Moving a name would make existing files fill a different setting.
const char* const kFavoriteHeadSettings[kFavoriteHeadCount] = {
    "ADF_Mode",        "ColorMode",       "DocumentSize",    "Resolution",
    "Scale",           "AdjustMode",      "Rotation",        "RotateBackSide",
    "AdjustTabSelect", "AdjustBrightness", "AdjustContorast", "AdjustDescreen",
    "AdjustSharpness", "AdjustLowDensityAdjustment", "AdjustTonecurveMode", "AdjustTonecurvePointCount"};

// These values follow the point text in the bytes; index 19 has to stay "ImageMirror" for
// CropActionOf.
const char* const kFavoriteTailSettings[kFavoriteTailCount] = {
    "AdjustTonecurveValue",   "AdjustColorBalanceSelectSMH", "AdjustColorBalanceCR_S", "AdjustColorBalanceMG_S",
    "AdjustColorBalanceYB_S", "AdjustColorBalanceCR_M",      "AdjustColorBalanceMG_M", "AdjustColorBalanceYB_M",
    "AdjustColorBalanceCR_H", "AdjustColorBalanceMG_H",      "AdjustColorBalanceYB_H", "AdjustBlackPoint",
    "AdjustWhitePoint",       "AdjustBlackLevel",            "AdjustWhiteLevel",       "AdjustGamma",
    "AdjustHue",              "AdjustSaturation",            "AdjustLightness",        "ImageMirror",
    "AdjustColorReverse",     "Unit"};

FavoriteBytes EncodeFavoriteRecord(const FavoriteRecord& record) {
  FavoriteBytes bytes{};
  uint8_t* at = bytes.data();
  // Fields are written one at a time, so neither struct padding nor the host's byte order gets
  // into the bytes.
  PutInt(at, record.modelIndex);
  at += 4;
  for (int32_t v : record.head) PutInt(at, v), at += 4;
  std::memcpy(at, record.pointText, kFavoritePointTextSize);
  at += kFavoritePointTextSize;
  for (int32_t v : record.tail) PutInt(at, v), at += 4;
  for (double v : record.crop) PutDouble(at, v), at += 8;
  return bytes;
}

bool DecodeFavoriteRecord(const uint8_t* data, size_t size, FavoriteRecord* record) {
  // Longer data is accepted and its rest ignored; on false the record is untouched.
  if (data == nullptr || size < kFavoriteRecordSize) return false;
  const uint8_t* at = data;
  record->modelIndex = GetInt(at);
  at += 4;
  for (int32_t& v : record->head) v = GetInt(at), at += 4;
  std::memcpy(record->pointText, at, kFavoritePointTextSize);
  at += kFavoritePointTextSize;
  for (int32_t& v : record->tail) v = GetInt(at), at += 4;
  for (double& v : record->crop) v = GetDouble(at), at += 8;
  return true;
}

FavoriteRecord BuildFavoriteRecord(int32_t modelIndex, SettingsBackend& settings, const FavoriteCrop& crop) {
  FavoriteRecord record;
  // Clears the crop and the unused end of the point text, so parts not filled below are stored as
  // zeros.
  std::memset(&record, 0, sizeof record);
  record.modelIndex = modelIndex;
  for (int i = 0; i < kFavoriteHeadCount; ++i) settings.ReadDword(kFavoriteHeadSettings[i], 0, &record.head[i]);
  for (int i = 0; i < kFavoriteTailCount; ++i) settings.ReadDword(kFavoriteTailSettings[i], 0, &record.tail[i]);
  std::string text;
  settings.ReadString(setting::kToneCurvePointPos, "", &text);
  // One byte is kept back for the terminator that CheckFavoriteRecord looks for; a longer text is
  // cut.
  const size_t length = std::min(text.size(), kFavoritePointTextSize - 1);
  std::memcpy(record.pointText, text.data(), length);
  if (record.head[kDocumentSizeIndex] == kCustomDocument) {
    // The edges are shifted by the area's origin: left 1.0 with areaLeft 0.5 is stored as 1.5. The
    // order is left, right, top, bottom.
    record.crop[0] = crop.left + crop.areaLeft;
    record.crop[1] = crop.right + crop.areaLeft;
    record.crop[2] = crop.top + crop.areaTop;
    record.crop[3] = crop.bottom + crop.areaTop;
  }
  return record;
}

FavoriteCheck CheckFavoriteRecord(const FavoriteRecord& record, int32_t modelIndex) {
  // Compared first, so a record of another model is reported as such whatever its settings hold.
  if (record.modelIndex != modelIndex) return FavoriteCheck::kOtherModel;
  for (int i = 0; i < kFavoriteHeadCount; ++i) {
    if (!IntAllowed(kFavoriteHeadSettings[i], record.head[i])) return FavoriteCheck::kBadSetting;
  }
  for (int i = 0; i < kFavoriteTailCount; ++i) {
    if (!IntAllowed(kFavoriteTailSettings[i], record.tail[i])) return FavoriteCheck::kBadSetting;
  }
  const void* end = std::memchr(record.pointText, '\0', kFavoritePointTextSize);
  // Without a terminator inside the field, the string below would have no end to stop at.
  if (end == nullptr) return FavoriteCheck::kBadPointText;
  const std::string text(record.pointText, static_cast<const char*>(end));
  if (!ToneCurveTextValid(record.head[kPointCountIndex], text)) return FavoriteCheck::kBadPointText;
  for (double v : record.crop) {
    if (!std::isfinite(v)) return FavoriteCheck::kBadCrop;
  }
  if (record.head[kDocumentSizeIndex] == kCustomDocument) {
    // Four zeros stand for no crop and pass the check; CropActionOf then asks for none to be set.
    const bool allZero = record.crop[0] == 0.0 && record.crop[1] == 0.0 && record.crop[2] == 0.0 && record.crop[3] == 0.0;
    // Reordered to left, top, right, bottom: stored {1, 5, 2, 8} becomes {1, 2, 5, 8}.
    const double asCrop[4] = {record.crop[0], record.crop[2], record.crop[1], record.crop[3]};
    if (!allZero && !PreviewCropUsable(asCrop)) return FavoriteCheck::kBadCrop;
  }
  return FavoriteCheck::kOk;
}

int ApplyFavoriteSettings(const FavoriteRecord& record, SettingsBackend& settings) {
  int failed = 0;
  // Writing goes on after a failure, so the other settings are still attempted; the results are
  // gathered and reduced to 0 or 1.
  for (int i = 0; i < kFavoriteHeadCount; ++i) failed |= settings.WriteDword(kFavoriteHeadSettings[i], record.head[i]);
  const void* end = std::memchr(record.pointText, '\0', kFavoritePointTextSize);
  const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - record.pointText)
                            : kFavoritePointTextSize;
  failed |= settings.WriteString(setting::kToneCurvePointPos, std::string(record.pointText, length));
  for (int i = 0; i < kFavoriteTailCount; ++i) failed |= settings.WriteDword(kFavoriteTailSettings[i], record.tail[i]);
  return failed != 0 ? 1 : 0;
}

FavoriteCropAction CropActionOf(const FavoriteRecord& record) {
  FavoriteCropAction action;
  const int32_t paper = record.head[kDocumentSizeIndex];
  if (paper == kCustomDocument) {
    const bool allZero = record.crop[0] == 0.0 && record.crop[1] == 0.0 && record.crop[2] == 0.0 && record.crop[3] == 0.0;
    // The default-constructed action is also what a paper outside 0 to 7 gets.
    if (allZero) return action;
    action.kind = FavoriteCropAction::kSetCrop;
    action.left = record.crop[0];
    action.right = record.crop[1];
    action.top = record.crop[2];
    action.bottom = record.crop[3];
  } else if (paper >= 1 && paper <= 7) {
    // Papers 1 to 7 ignore the stored crop; mirrored is true only when the mirror setting is
    // exactly 1.
    action.kind = FavoriteCropAction::kPaperPreset;
    action.paper = paper;
    action.mirrored = record.tail[kImageMirrorIndex] == 1;
  }
  return action;
}

}  // namespace tanzelot

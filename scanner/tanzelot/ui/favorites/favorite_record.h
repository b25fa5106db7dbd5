#pragma once
// A favourites file: one 448-byte little-endian record of the scan and adjustment
// settings with the crop, bound to the device model that wrote it. Building it from
// the settings, checking a record read from a file (every field before any is used) and
// writing it back to the settings.
#include <array>
#include <cstddef>
#include <cstdint>

#include "scanner/tanzelot/engine/settings/settings_backend.h"

namespace tanzelot {

constexpr size_t kFavoriteRecordSize = 448;
constexpr size_t kFavoritePointTextSize = 260;
constexpr int kFavoriteHeadCount = 16;  // the ints after the model index, up to the point count
constexpr int kFavoriteTailCount = 22;  // the ints after the point text

struct FavoriteRecord {
  int32_t modelIndex;
  int32_t head[kFavoriteHeadCount];
  char pointText[kFavoritePointTextSize];
  int32_t tail[kFavoriteTailCount];
  // Crop in mm on the document: left, right, top, bottom (not the order of a rectangle).
  double crop[4];
};
static_assert(sizeof(FavoriteRecord) == kFavoriteRecordSize, "the file holds exactly one 448-byte record");
static_assert(offsetof(FavoriteRecord, head) == 4, "ints follow the model index");
static_assert(offsetof(FavoriteRecord, pointText) == 68, "the point text starts at 68");
static_assert(offsetof(FavoriteRecord, tail) == 328, "ints follow the point text at 328");
static_assert(offsetof(FavoriteRecord, crop) == 416, "the crop doubles start at 416");

// Setting names of head[] and tail[], in record order.
extern const char* const kFavoriteHeadSettings[kFavoriteHeadCount];
extern const char* const kFavoriteTailSettings[kFavoriteTailCount];

using FavoriteBytes = std::array<uint8_t, kFavoriteRecordSize>;
FavoriteBytes EncodeFavoriteRecord(const FavoriteRecord& record);
// The first 448 bytes; false for fewer.
bool DecodeFavoriteRecord(const uint8_t* data, size_t size, FavoriteRecord* record);

// The dialog's crop rectangle (mm, preview coordinates) and where the preview area starts.
struct FavoriteCrop {
  double left = 0, top = 0, right = 0, bottom = 0;
  double areaLeft = 0, areaTop = 0;
};

// The record of the current settings: missing ints are 0, the point text is cut to 259
// characters, and the crop is stored only for a custom document size ("DocumentSize" 0).
FavoriteRecord BuildFavoriteRecord(int32_t modelIndex, SettingsBackend& settings, const FavoriteCrop& crop);

enum class FavoriteCheck {
  kOk,
  kOtherModel,     // written by the data source of another model
  kBadSetting,     // an int that its settings row does not admit
  kBadPointText,   // not terminated within its field or not a valid curve for its count
  kBadCrop,        // a crop value that is not finite, or an unusable custom crop
};
// Checks every field the way the settings check does, so that loading a record can never
// store what the next session start would reject.
FavoriteCheck CheckFavoriteRecord(const FavoriteRecord& record, int32_t modelIndex);

// Writes every setting of a checked record; 0, or 1 when a write failed.
int ApplyFavoriteSettings(const FavoriteRecord& record, SettingsBackend& settings);

// What loading a record does to the crop rectangle.
struct FavoriteCropAction {
  enum Kind { kKeep, kSetCrop, kPaperPreset } kind = kKeep;
  double left = 0, top = 0, right = 0, bottom = 0;  // kSetCrop
  int32_t paper = 0;                                 // kPaperPreset: paper code 1..7
  bool mirrored = false;                             // kPaperPreset: "ImageMirror" 1
};
FavoriteCropAction CropActionOf(const FavoriteRecord& record);

}  // namespace tanzelot

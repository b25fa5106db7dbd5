/*
 * Checks the favourite record in both directions: settings and a crop are built into a record and
 * encoded to a fixed number of bytes, and stored bytes are decoded, checked and applied back to
 * settings. The golden files are the outside reference for the layout, so an encoder and decoder
 * that drifted together would still fail here. Decoding is tested for its pointer and length
 * limits, while field values are judged by a separate check that also takes the model index. The
 * round trip runs that check before it applies the record.
 */
#include "scanner/tanzelot/ui/favorites/favorite_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "tests/native/ui_favorites/favorite_test_data.h"

namespace tanzelot {
namespace {

using test::ReadGolden;

// The rectangle is 100 wide and 150 high, the one the custom golden file holds. The two area
// offsets keep their defaults, which add nothing, so the edges arrive in the record unshifted.
FavoriteCrop CustomCrop() {
  FavoriteCrop crop;
  crop.left = 10;
  crop.top = 20;
  crop.right = 110;
  crop.bottom = 170;
  return crop;
}

TEST(FavoriteRecord, BytesMatchTheIndependentlyPackedFiles) {
  MemorySettings settings;
  test::StoreGoldenSettings(settings);
  const FavoriteBytes custom = EncodeFavoriteRecord(BuildFavoriteRecord(1, settings, CustomCrop()));
  const std::vector<uint8_t> golden = ReadGolden("golden_custom_crop.dat");
  // Has to be asserted before the comparison: std::equal with three iterators reads as many golden
  // bytes as the record has, so a short or missing file would be read past its end.
  ASSERT_EQ(golden.size(), kFavoriteRecordSize);
  EXPECT_TRUE(std::equal(custom.begin(), custom.end(), golden.begin()));
  // Left, right, top, bottom at 416, 424, 432, 440.
  const double expected[4] = {10, 110, 20, 170};
  for (int i = 0; i < 4; ++i) {
    double v;
    // memcpy takes the double out of the byte array without depending on alignment. At i = 2 the
    // offset is 416 + 16 = 432, where top (20) is expected: both x edges come before both y edges,
    // unlike the member order of FavoriteCrop.
    std::memcpy(&v, custom.data() + 416 + 8 * i, 8);
    EXPECT_EQ(v, expected[i]) << 416 + 8 * i;
  }

  // A standard paper keeps zero doubles whatever the crop; missing settings are 0 except
  // where the defaults were stored.
  MemorySettings a4;
  // head[2] is the paper, here 1, so the custom crop passed below must not reach the bytes. The
  // last two entries are curve mode 4 and a count of five points, which matches the five pairs in
  // the text stored below.
  const int32_t head[kFavoriteHeadCount] = {0, 1, 1, 300, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 5};
  for (int i = 0; i < kFavoriteHeadCount; ++i) a4.WriteDword(kFavoriteHeadSettings[i], head[i]);
  a4.WriteDword("AdjustWhitePoint", 255);
  a4.WriteDword("AdjustWhiteLevel", 255);
  a4.WriteDword("AdjustGamma", 1000);
  a4.WriteDword("Unit", 2);
  a4.WriteString("AdjustTonecurvePointPos", "0,0,64,64,128,128,192,192,255,255");
  const FavoriteBytes standard = EncodeFavoriteRecord(BuildFavoriteRecord(0, a4, CustomCrop()));
  const std::vector<uint8_t> goldenA4 = ReadGolden("golden_default_a4.dat");
  ASSERT_EQ(goldenA4.size(), kFavoriteRecordSize);
  EXPECT_TRUE(std::equal(standard.begin(), standard.end(), goldenA4.begin()));
}

TEST(FavoriteRecord, CropIsShiftedByThePreviewAreaAndTextIsCut) {
  MemorySettings settings;
  test::StoreGoldenSettings(settings);
  // 400 characters do not fit: the field keeps the first 259 and its terminating zero.
  settings.WriteString("AdjustTonecurvePointPos", std::string(400, '7'));
  FavoriteCrop crop = CustomCrop();
  crop.areaLeft = 5;
  crop.areaTop = 7;
  const FavoriteRecord record = BuildFavoriteRecord(1, settings, crop);
  // Left and right move by areaLeft, top and bottom by areaTop: 10 + 5 = 15, 110 + 5 = 115, 20 + 7
  // = 27, 170 + 7 = 177.
  EXPECT_EQ(record.crop[0], 15);
  EXPECT_EQ(record.crop[1], 115);
  EXPECT_EQ(record.crop[2], 27);
  EXPECT_EQ(record.crop[3], 177);
  EXPECT_EQ(std::strlen(record.pointText), 259u);
}

TEST(FavoriteRecord, GoldenFileRoundTripsThroughTheSettings) {
  const std::vector<uint8_t> golden = ReadGolden("golden_custom_crop.dat");
  FavoriteRecord record;
  ASSERT_TRUE(DecodeFavoriteRecord(golden.data(), golden.size(), &record));
  ASSERT_EQ(CheckFavoriteRecord(record, 1), FavoriteCheck::kOk);
  EXPECT_EQ(CheckFavoriteRecord(record, 0), FavoriteCheck::kOtherModel);
  // The store starts empty, so what is rebuilt below came from the record; a nonzero setting that
  // was not applied would encode as 0 and break the byte comparison. The crop is not kept in the
  // settings and has to be passed in again.
  MemorySettings settings;
  EXPECT_EQ(ApplyFavoriteSettings(record, settings), 0);
  EXPECT_EQ(settings.Text("AdjustTonecurvePointPos"), test::kGoldenText);
  EXPECT_EQ(settings.Dword("AdjustGamma"), 1500);
  const FavoriteBytes again = EncodeFavoriteRecord(BuildFavoriteRecord(1, settings, CustomCrop()));
  EXPECT_TRUE(std::equal(again.begin(), again.end(), golden.begin()));
  const FavoriteCropAction crop = CropActionOf(record);
  EXPECT_EQ(crop.kind, FavoriteCropAction::kSetCrop);
  EXPECT_EQ(crop.left, 10);
  EXPECT_EQ(crop.top, 20);
  EXPECT_EQ(crop.right, 110);
  EXPECT_EQ(crop.bottom, 170);
}

TEST(FavoriteRecord, ShortFilesAreRefusedAndJunkAfterTheRecordIgnored) {
  std::vector<uint8_t> bytes = ReadGolden("golden_custom_crop.dat");
  FavoriteRecord record;
  // The buffer holds the full 448 bytes; it is the length passed in that is one short and decides.
  EXPECT_FALSE(DecodeFavoriteRecord(bytes.data(), 447, &record));
  EXPECT_FALSE(DecodeFavoriteRecord(nullptr, 448, &record));
  // resize keeps the 448 real bytes and appends 552 of 0xEE.
  bytes.resize(1000, 0xEE);
  ASSERT_TRUE(DecodeFavoriteRecord(bytes.data(), bytes.size(), &record));
  EXPECT_EQ(CheckFavoriteRecord(record, 1), FavoriteCheck::kOk);
}

// Every field is checked before any is written: one bad field refuses the whole record.
TEST(FavoriteRecord, EachDamagedFieldIsRefused) {
  const std::vector<uint8_t> golden = ReadGolden("golden_custom_crop.dat");
  FavoriteRecord good;
  ASSERT_TRUE(DecodeFavoriteRecord(golden.data(), golden.size(), &good));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each case damages one field of a record that is valid for model 1, except the infinite crop,
  // which also switches the paper. The expected value tells which group of fields was refused. The
  // unterminated text fills the whole array with '5', so the check has to find the missing zero
  // within the field's size.
  struct Case {
    const char* what;
    std::function<void(FavoriteRecord&)> damage;
    FavoriteCheck expected;
  } cases[] = {
      {"model index", [](FavoriteRecord& r) { r.modelIndex = 2; }, FavoriteCheck::kOtherModel},
      {"feeder 2", [](FavoriteRecord& r) { r.head[0] = 2; }, FavoriteCheck::kBadSetting},
      {"colour mode 7", [](FavoriteRecord& r) { r.head[1] = 7; }, FavoriteCheck::kBadSetting},
      {"paper 8", [](FavoriteRecord& r) { r.head[2] = 8; }, FavoriteCheck::kBadSetting},
      {"resolution 601", [](FavoriteRecord& r) { r.head[3] = 601; }, FavoriteCheck::kBadSetting},
      {"scale 24", [](FavoriteRecord& r) { r.head[4] = 24; }, FavoriteCheck::kBadSetting},
      {"tab 6", [](FavoriteRecord& r) { r.head[8] = 6; }, FavoriteCheck::kBadSetting},
      {"brightness 101", [](FavoriteRecord& r) { r.head[9] = 101; }, FavoriteCheck::kBadSetting},
      {"sharpness -3", [](FavoriteRecord& r) { r.head[12] = -3; }, FavoriteCheck::kBadSetting},
      {"curve mode 1", [](FavoriteRecord& r) { r.head[14] = 1; }, FavoriteCheck::kBadSetting},
      {"point count 4", [](FavoriteRecord& r) { r.head[15] = 4; }, FavoriteCheck::kBadSetting},
      {"balance range 3", [](FavoriteRecord& r) { r.tail[1] = 3; }, FavoriteCheck::kBadSetting},
      {"black point 256", [](FavoriteRecord& r) { r.tail[11] = 256; }, FavoriteCheck::kBadSetting},
      {"gamma 99", [](FavoriteRecord& r) { r.tail[15] = 99; }, FavoriteCheck::kBadSetting},
      {"hue -181", [](FavoriteRecord& r) { r.tail[16] = -181; }, FavoriteCheck::kBadSetting},
      {"unit 0", [](FavoriteRecord& r) { r.tail[21] = 0; }, FavoriteCheck::kBadSetting},
      {"text unterminated", [](FavoriteRecord& r) { std::memset(r.pointText, '5', sizeof r.pointText); },
       FavoriteCheck::kBadPointText},
      {"text of four points", [](FavoriteRecord& r) { std::strcpy(r.pointText, "0,0,64,64,128,128,255,255"); },
       FavoriteCheck::kBadPointText},
      {"text x decreasing",
       [](FavoriteRecord& r) { std::strcpy(r.pointText, "0,0,64,64,32,128,192,192,255,255"); },
       FavoriteCheck::kBadPointText},
      {"text empty", [](FavoriteRecord& r) { r.pointText[0] = '\0'; }, FavoriteCheck::kBadPointText},
      {"crop NaN", [nan](FavoriteRecord& r) { r.crop[1] = nan; }, FavoriteCheck::kBadCrop},
      {"crop infinite on A4",
       [inf](FavoriteRecord& r) {
         // Paper 1 is set from its preset and does not use the stored crop, yet an edge that is
         // not finite still refuses the record.
         r.head[2] = 1;
         r.crop[3] = inf;
       },
       FavoriteCheck::kBadCrop},
      {"custom crop left of the paper", [](FavoriteRecord& r) { r.crop[0] = -1; }, FavoriteCheck::kBadCrop},
      {"custom crop below the paper", [](FavoriteRecord& r) { r.crop[3] = 357; }, FavoriteCheck::kBadCrop},
      {"custom crop too narrow", [](FavoriteRecord& r) { r.crop[1] = 20; }, FavoriteCheck::kBadCrop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy per case keeps one damage from hiding or causing the next result.
    FavoriteRecord record = good;
    c.damage(record);
    EXPECT_EQ(CheckFavoriteRecord(record, 1), c.expected);
  }
  // An all-zero custom crop is accepted and leaves the crop alone.
  FavoriteRecord zero = good;
  // The paper is still custom, so the four zeros alone turn the action from kSetCrop into kKeep.
  // They are exempt from the minimum width that refuses left 10 with right 20.
  for (double& v : zero.crop) v = 0;
  EXPECT_EQ(CheckFavoriteRecord(zero, 1), FavoriteCheck::kOk);
  EXPECT_EQ(CropActionOf(zero).kind, FavoriteCropAction::kKeep);
}

TEST(FavoriteRecord, StandardPaperSetsItsPresetMirroredWithTheImage) {
  const std::vector<uint8_t> golden = ReadGolden("golden_default_a4.dat");
  FavoriteRecord record;
  ASSERT_TRUE(DecodeFavoriteRecord(golden.data(), golden.size(), &record));
  ASSERT_EQ(CheckFavoriteRecord(record, 0), FavoriteCheck::kOk);
  FavoriteCropAction action = CropActionOf(record);
  EXPECT_EQ(action.kind, FavoriteCropAction::kPaperPreset);
  EXPECT_EQ(action.paper, 1);
  EXPECT_FALSE(action.mirrored);
  // Changing this one field from 0 to 1 mirrors the preset: CropActionOf works from the record
  // alone and needs no settings store.
  record.tail[19] = 1;
  EXPECT_TRUE(CropActionOf(record).mirrored);
}

}  // namespace
}  // namespace tanzelot

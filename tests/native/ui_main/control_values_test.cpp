// The values the settings controls show when loaded, and the gate against a second Scan.
#include "scanner/tanzelot/ui/main/control_values.h"

#include <gtest/gtest.h>

#include "scanner/tanzelot/engine/settings/registry_values.h"
#include "tests/native/settings/memory_settings.h"

namespace tanzelot {
namespace {

// Runs LoadMainControlValues on an in-memory settings store and checks the struct it fills, field
// by field. The tests go from an empty store, through one with a value behind each checked field,
// to one whose values have the wrong type or length. The paper size given as second argument is a
// fallback, so it shows up where DocumentSize is absent or unusable and must give way to a stored
// value.
TEST(MainControlValuesLoad, MissingSettingsTakeDefaultsAndTheUsersPaper) {
  for (int32_t paper : {6, 1}) {
    SCOPED_TRACE(paper);
    MemorySettings store;
    const MainControlValues v = LoadMainControlValues(store, paper);
    EXPECT_EQ(v.paperSize, paper);
    EXPECT_EQ(v.feeder, 0);
    EXPECT_EQ(v.scanType, 1);
    EXPECT_EQ(v.resolution, 300);
    EXPECT_EQ(v.scale, 100);
    EXPECT_FALSE(v.manualAdjust);
    EXPECT_EQ(v.rotation, 0);
    EXPECT_FALSE(v.rotateBackSide);
    EXPECT_EQ(v.unit, 2);
  }
}

TEST(MainControlValuesLoad, StoredSettingsAreShown) {
  MemorySettings store;
  store.WriteDword("ADF_Mode", 1);
  store.WriteDword("ColorMode", 24);
  store.WriteDword("DocumentSize", 0);  // custom size, not the default paper
  store.WriteDword("Resolution", 1200);
  store.WriteDword("Scale", 75);
  store.WriteDword("AdjustMode", 5);  // any mode but 0 is manual
  store.WriteDword("Rotation", 6);
  store.WriteDword("RotateBackSide", 1);
  store.WriteDword("Unit", 3);
  // The fallback paper is 6 while DocumentSize holds 0, so a loader that took a stored 0 for
  // "missing" would return 6 and fail below.
  const MainControlValues v = LoadMainControlValues(store, 6);
  EXPECT_EQ(v.feeder, 1);
  EXPECT_EQ(v.scanType, 24);
  EXPECT_EQ(v.paperSize, 0);
  EXPECT_EQ(v.resolution, 1200);
  EXPECT_EQ(v.scale, 75);
  EXPECT_TRUE(v.manualAdjust);
  EXPECT_EQ(v.rotation, 6);
  EXPECT_TRUE(v.rotateBackSide);
  EXPECT_EQ(v.unit, 3);
}

TEST(MainControlValuesLoad, AValueOfTheWrongTypeCountsAsMissing) {
  MemorySettings store;
  // The length 2 is passed explicitly because building the string from the bare literal would stop
  // at the first NUL and lose the terminator byte.
  store.values["DocumentSize"] = {regtype::kString, std::string("0\0", 2)};
  store.values["Scale"] = {regtype::kDword, std::string(2, '\x10')};  // too short
  const MainControlValues v = LoadMainControlValues(store, 6);
  EXPECT_EQ(v.paperSize, 6);
  EXPECT_EQ(v.scale, 100);
}

}  // namespace
}  // namespace tanzelot

// What the main dialog's settings controls store, compared with the whole store before
// and after, and the follow-up each change asks of the window.
#include "scanner/tanzelot/ui/main/control_settings.h"

#include <gtest/gtest.h>

#include <set>
#include <ostream>
#include <string>

#include "scanner/tanzelot/engine/settings/setting_definitions.h"
#include "tests/native/settings/memory_settings.h"

namespace tanzelot {
namespace {

using Values = std::map<std::string, int32_t>;

// Filling the store counts as writes, so the counter goes back to 0 and a test sees just the
// writes of the call it checks.
MemorySettings StoreWith(const Values& values) {
  MemorySettings store;
  for (const auto& [name, value] : values) store.WriteDword(name.c_str(), value);
  store.writes = 0;
  return store;
}

// Reads the whole store, not only the expected names, so comparing the result with a map also
// reveals a setting written by mistake. It fits stores that hold only dwords.
Values DwordsOf(MemorySettings& store) {
  Values out;
  for (const auto& entry : store.values) out[entry.first] = store.Dword(entry.first);
  return out;
}

// A control id listed twice would make the second row unreachable by id; the set catches the
// repeat, and the pointer comparison shows that the lookup returns the very row being visited.
TEST(ControlSettingTable, EveryRowNamesATableSettingAndEachControlOnce) {
  std::set<int> ids;
  for (const ControlSetting* row = ControlSettingsBegin(); row != ControlSettingsEnd(); ++row) {
    SCOPED_TRACE(row->controlId);
    EXPECT_NE(FindSetting(row->setting), nullptr) << row->setting;
    EXPECT_TRUE(ids.insert(row->controlId).second);
    EXPECT_EQ(FindControlSetting(row->controlId), row);
  }
  EXPECT_EQ(FindControlSetting(1003), nullptr);  // Scan writes no setting
}

// before and after are complete store contents, not just the setting under test. previous is the
// value the box had and selected the new one. shownScale counts only when effects contains
// kShowScale, and the other rows leave it 0.
struct ComboCase {
  const char* name;
  Values before;
  int control;
  int32_t previous;
  int32_t selected;
  Values after;
  uint32_t effects;
  int32_t shownScale;
};

// In the first row 1200 is above 600 and 250 above 100, so the scale is cut to 100 and the window
// is also asked to show it and repaint. At exactly 600 dpi, or with a scale of exactly 100,
// nothing is cut. With the scale missing, none is added to the store. Controls that are not combo
// boxes, and unknown ids, leave the store as it was.
const ComboCase kComboCases[] = {
    // the rows: above 600 dpi the scale may not exceed 100
    {"Resolution1200WithScale250", {{"Resolution", 300}, {"Scale", 250}}, control::kResolution, 300, 1200,
     {{"Resolution", 1200}, {"Scale", 100}},
     effect::kImageSizeReadout | effect::kAdjustTabs | effect::kShowScale | effect::kRepaintImage, 100},
    {"Resolution600WithScale250", {{"Resolution", 300}, {"Scale", 250}}, control::kResolution, 300, 600,
     {{"Resolution", 600}, {"Scale", 250}}, effect::kImageSizeReadout | effect::kAdjustTabs, 0},
    {"Resolution1200WithScale100", {{"Resolution", 300}, {"Scale", 100}}, control::kResolution, 300, 1200,
     {{"Resolution", 1200}, {"Scale", 100}}, effect::kImageSizeReadout | effect::kAdjustTabs, 0},
    // scale missing: its default 100 is not above the limit
    {"Resolution2400ScaleMissing", {{"Resolution", 300}}, control::kResolution, 300, 2400, {{"Resolution", 2400}},
     effect::kImageSizeReadout | effect::kAdjustTabs, 0},
    // each box writes its own setting
    {"ScanType", {{"ColorMode", 24}}, control::kScanType, 24, 1, {{"ColorMode", 1}},
     effect::kImageSizeReadout | effect::kReprocess | effect::kAdjustTabs, 0},
    {"Rotation", {{"Rotation", 0}}, control::kRotation, 0, 6, {{"Rotation", 6}}, effect::kOrientationIcon, 0},
    {"PaperSize", {{"DocumentSize", 1}}, control::kPaperSize, 1, 0, {{"DocumentSize", 0}}, effect::kCropPreset, 0},
    {"Feeder", {{"ADF_Mode", 0}}, control::kFeeder, 0, 1, {{"ADF_Mode", 1}},
     effect::kToolbarState | effect::kOrientationIcon, 0},
    {"Unit", {{"Unit", 2}}, control::kUnit, 2, 3, {{"Unit", 3}},
     effect::kSetUnit | effect::kImageSizeReadout | effect::kToolbarState | effect::kRepaintImage, 0},
    // no change
    {"SameValue", {{"Rotation", 4}}, control::kRotation, 4, 4, {{"Rotation", 4}}, 0, 0},
    {"NotAComboBox", {{"Scale", 100}}, control::kScale, 100, 200, {{"Scale", 100}}, 0, 0},
    {"UnknownControl", {}, 1003, 0, 1, {}, 0, 0},
};

// googletest finds this through the type's namespace and prints the row's name in failures instead
// of its raw bytes.
void PrintTo(const ComboCase& c, std::ostream* os) { *os << c.name; }

class ComboSelection : public testing::TestWithParam<ComboCase> {};

TEST_P(ComboSelection, StoresTheValueAndAsksForItsFollowUp) {
  const ComboCase& c = GetParam();
  MemorySettings store = StoreWith(c.before);
  const ControlChange change = ApplyComboSelection(store, c.control, c.previous, c.selected);
  EXPECT_EQ(change.result, 0);
  EXPECT_EQ(DwordsOf(store), c.after);
  EXPECT_EQ(change.effects, c.effects);
  // The scale in the result has a meaning only together with this effect, so it is not compared
  // otherwise.
  if (c.effects & effect::kShowScale) {
    EXPECT_EQ(change.scale, c.shownScale);
  }
}

// The names become part of the test names, so they have to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ComboSelection, testing::ValuesIn(kComboCases),
                         [](const testing::TestParamInfo<ComboCase>& row) { return std::string(row.param.name); });

// The two rows show the order of the writes, resolution first and scale second. When the first is
// refused the scale stays 250; when the second is refused the store is left at 1200 with 250, with
// no rollback. Both return result 1 and no effects, so a caller has to look at the result and
// cannot take missing effects for "nothing changed".
TEST(ComboSelectionFailure, AFailedWriteIsReportedAndAsksForNothing) {
  struct Case {
    const char* refused;
    Values after;
  } const kCases[] = {
      {"Resolution", {{"Resolution", 300}, {"Scale", 250}}},
      // the resolution is stored, the scale is not: reported so the window reloads both
      {"Scale", {{"Resolution", 1200}, {"Scale", 250}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.refused);
    MemorySettings store = StoreWith({{"Resolution", 300}, {"Scale", 250}});
    store.refuseWrites.insert(c.refused);
    const ControlChange change = ApplyComboSelection(store, control::kResolution, 300, 1200);
    EXPECT_EQ(change.result, 1);
    EXPECT_EQ(change.effects, 0u);
    EXPECT_EQ(DwordsOf(store), c.after);
  }
}

// Automatic is stored as 0 and manual as 1, the reverse of the checked flag passed in.
TEST(AdjustModeRadios, WriteOnlyAChangedMode) {
  struct Case {
    const char* name;
    int32_t stored;
    bool automaticChecked;
    int32_t after;
    uint32_t effects;
  } const kCases[] = {
      {"ToManual", 0, false, 1, effect::kToolbarState | effect::kReprocess},
      {"ToAutomatic", 1, true, 0, effect::kToolbarState | effect::kReprocess},
      {"StillAutomatic", 0, true, 0, 0},
      {"StillManual", 1, false, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MemorySettings store = StoreWith({{"AdjustMode", c.stored}});
    const ControlChange change = ApplyAdjustModeRadios(store, c.automaticChecked);
    EXPECT_EQ(store.Dword("AdjustMode"), c.after);
    EXPECT_EQ(change.effects, c.effects);
    // Comparing the value alone would miss a rewrite of the same mode; the counter shows that an
    // unchanged mode is not written at all.
    EXPECT_EQ(store.writes, c.effects ? 1 : 0);
  }
}

TEST(RotateBackSide, StoresTheCheckAndRedrawsTheIcon) {
  MemorySettings store;
  EXPECT_EQ(ApplyRotateBackSide(store, true).effects, effect::kOrientationIcon);
  EXPECT_EQ(store.Dword("RotateBackSide"), 1);
  EXPECT_EQ(ApplyRotateBackSide(store, false).result, 0);
  EXPECT_EQ(store.Dword("RotateBackSide"), 0);
  // Refusing the write leaves the 0 from the call before, and the icon effect is withheld because
  // the stored state did not change.
  store.refuseWrites.insert("*");
  const ControlChange failed = ApplyRotateBackSide(store, true);
  EXPECT_EQ(failed.result, 1);
  EXPECT_EQ(failed.effects, 0u);
  EXPECT_EQ(store.Dword("RotateBackSide"), 0);
}

}  // namespace
}  // namespace tanzelot

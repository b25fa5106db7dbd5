// The combo boxes' items: each value is one the settings table allows, and the
// resolution texts are filled without trusting the string table's format.
#include "scanner/tanzelot/ui/main/combo_items.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "scanner/tanzelot/engine/settings/setting_definitions.h"
#include "scanner/tanzelot/ui/main/control_settings.h"

namespace tanzelot {
namespace {

// Ties two tables together: the items a combo box shows and the values its setting accepts.
// Comparing sets catches an item the setting would reject as well as an allowed value the user
// could not pick, and the insert catches a value offered twice.
TEST(MainComboItems, EveryBoxOffersExactlyTheValuesItsSettingAllows) {
  int boxes = 0;
  for (const ControlSetting* row = ControlSettingsBegin(); row != ControlSettingsEnd(); ++row) {
    if (row->kind != ControlKind::kComboBox) continue;
    SCOPED_TRACE(row->setting);
    ++boxes;
    const SettingDefinition* definition = FindSetting(row->setting);
    ASSERT_NE(definition, nullptr);
    ASSERT_EQ(definition->kind, SettingKind::kEnum);
    const std::set<int32_t> allowed(definition->values, definition->values + definition->valueCount);
    std::set<int32_t> offered;
    const ComboItemRows rows = MainComboItemRows(row->controlId);
    for (const ComboItemRow* item = rows.begin; item != rows.end; ++item)
      EXPECT_TRUE(offered.insert(item->value).second) << "twice: " << item->value;
    EXPECT_EQ(offered, allowed);
  }
  // Keeps the loop from passing with no combo box rows at all; a new box in the table needs this
  // count raised. The scale control is not a combo box and gets a null range.
  EXPECT_EQ(boxes, 6);
  EXPECT_EQ(MainComboItemRows(control::kScale).begin, nullptr);
}

TEST(MainComboItems, BuildsTextsByKeyAndReplacesTheList) {
  ComboItemList list;
  // Would be left as a fifth item if building appended to the list without clearing it.
  list.Add("stale", 0, 99);
  BuildMainComboItems(control::kRotation, list, [](const char* key) { return std::string("<") + key + ">"; });
  ASSERT_EQ(list.items().size(), 4u);
  EXPECT_EQ(list.items()[0].text, "<STR_ROTATION_NONE>");
  EXPECT_EQ(list.items()[1].data, 6);
  EXPECT_EQ(list.items()[3].text, "<STR_ROTATION_180>");
}

TEST(MainComboItems, ResolutionItemsUseTheFormatKey) {
  ComboItemList list;
  BuildMainComboItems(control::kResolution, list, [](const char* key) {
    // Other keys give "?", so a lookup under the wrong key shows up in the item texts.
    return std::string(key) == "STR_RESOLUTION_DPI" ? std::string("%d dpi") : std::string("?");
  });
  ASSERT_EQ(list.items().size(), 6u);
  EXPECT_EQ(list.items()[0].text, "150 dpi");
  EXPECT_EQ(list.items()[5].text, "4800 dpi");
  EXPECT_EQ(list.items()[5].data, 4800);
}

// At most two %d or %i are replaced, both with the same value, and %% becomes %. The third %d in
// "%d %d %d" therefore stays as text, as do other conversions and a lone %.
TEST(ResolutionItemText, FillsOnlyIntegerConversions) {
  struct Case {
    const char* format;
    const char* expected;
  } const kCases[] = {
      {"%d dpi", "300 dpi"},
      {"%i x %i dpi", "300 x 300 dpi"},
      {"%d", "300"},
      {"dpi", "dpi"},
      // damaged or foreign texts: shown as they stand, nothing read beyond two values
      {"%d %d %d", "300 300 %d"},
      {"%s dpi", "%s dpi"},
      {"%n%p%x %f", "%n%p%x %f"},
      {"100%% %d", "100% 300"},
      {"%", "%"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(ResolutionItemText(c.format, 300), c.expected);
  }
  // 600 characters plus the number make 603, which must come through uncut.
  const std::string longText(600, 'a');
  EXPECT_EQ(ResolutionItemText(longText + "%d", 600), longText + "600");
}

TEST(DefaultPaper, LetterForEnglishA4Otherwise) {
  EXPECT_EQ(DefaultPaperSize(true), 6);
  EXPECT_EQ(DefaultPaperSize(false), 1);
}

}  // namespace
}  // namespace tanzelot

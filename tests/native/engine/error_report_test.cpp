/*
 * Tests the decision about an error code, apart from showing it: PlanErrorReport takes the code
 * and a set of inputs and returns an action with a text. World supplies those inputs from two
 * maps, so a case sets a text or a setting and then looks at the plan. The cases cover codes that
 * report nothing, texts with an inserted value, a damaged text, the quiet setting and inputs
 * without a string table.
 */
#include "scanner/tanzelot/engine/status/error_report.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using tanzelot::ErrorReport;
using tanzelot::ErrorReportInputs;
using tanzelot::PlanErrorReport;
using Action = ErrorReport::Action;

// A string table and settings store in memory.
struct World {
  std::map<std::string, std::string> texts = {
      {"STR_ERR_INVALID_ERROR", "Invalid error."},
      {"STR_ERR_JAM", "Paper jam."},
      {"STR_ERR_SCANNER_BUSY", "Busy."},
      {"STR_ERR_TOO_LARGE_IMAGE", "Larger than %s pixels. Continue?"},
      {"STR_ERR_UI_DUAL_BOOT", "%s is in use."},
      {"STR_ERR_OS_NOT_SUPPORT", "%s does not support this Windows."},
      {"STR_M_PROMPT_SETIP", "Set the address?"},
  };
  std::map<std::string, uint32_t> settings;
  bool uiShown = true;

  // The lookups capture this, so the World has to outlive the inputs made from it.
  ErrorReportInputs Inputs() {
    ErrorReportInputs in;
    in.lookup = [this](const char* key, std::string* out) {
      auto it = texts.find(key);
      // On a missing key the output stays untouched and only the return value tells.
      if (it == texts.end()) return false;
      *out = it->second;
      return true;
    };
    in.readSetting = [this](const char* name, uint32_t fallback) {
      auto it = settings.find(name);
      return it == settings.end() ? fallback : it->second;
    };
    in.userInterfaceShown = uiShown;
    in.productName = "NORVEL TASCOMI ts7310MF TWAIN";
    in.deviceName = "tessaline 7310MF";
    return in;
  }
};

TEST(ErrorReport, SuccessAndCancelReportNothingWhateverTheSetting) {
  for (uint32_t disp : {0u, 1u}) {
    World w;
    w.settings["UiDispError"] = disp;
    for (int code : {0, 11}) {
      SCOPED_TRACE(code);
      EXPECT_EQ(PlanErrorReport(code, w.Inputs()).action, Action::kNothing);
    }
  }
}

TEST(ErrorReport, TextsAndFormats) {
  struct Case {
    // What replaces %s depends on the code: a pixel limit for 0x1001, the product name for 0x1003,
    // the device name for 28. The limit in turn follows ColorMode, 30000 at 8 but 21000 at 24 and
    // 48.
    int code;
    uint32_t colorMode;
    const char* text;
  } const kCases[] = {
      {4, 1, "Invalid error."},
      {10, 1, "Paper jam."},
      {0x1001, 8, "Larger than 30000x30000 pixels. Continue?"},
      {0x1001, 24, "Larger than 21000x21000 pixels. Continue?"},
      {0x1001, 48, "Larger than 21000x21000 pixels. Continue?"},
      {0x1003, 1, "NORVEL TASCOMI ts7310MF TWAIN is in use."},
      {28, 1, "tessaline 7310MF does not support this Windows."},
      {14, 1, "Invalid error."},  // key missing from the table
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    World w;
    w.settings["ColorMode"] = c.colorMode;
    const ErrorReport r = PlanErrorReport(c.code, w.Inputs());
    EXPECT_EQ(r.action, Action::kShow);
    EXPECT_EQ(r.text, c.text);
  }
}

TEST(ErrorReport, DamagedFormatTextIsShownLiterally) {
  World w;
  w.texts["STR_ERR_OS_NOT_SUPPORT"] = "%s on %s at %d%%";
  // Only the first %s is replaced. The later %s and %d have no argument and stay as text, while %%
  // still becomes a single percent sign.
  EXPECT_EQ(PlanErrorReport(28, w.Inputs()).text, "tessaline 7310MF on %s at %d%");
}

TEST(ErrorReport, QuietSettingRecordsFatalCodesAndEverythingWithoutUi) {
  struct Case {
    bool uiShown;
    int code;
    Action action;
  } const kCases[] = {
      {true, 16, Action::kShow},      // busy, not fatal: still shown
      {true, 10, Action::kRecord},    // jam, fatal: recorded only
      {false, 16, Action::kRecord},   // no user interface: every code recorded
      {false, 0x1004, Action::kRecord},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    World w;
    // Zero is the quiet setting; without an entry the fallback passed by the caller applies.
    w.settings["UiDispError"] = 0;
    w.uiShown = c.uiShown;
    EXPECT_EQ(PlanErrorReport(c.code, w.Inputs()).action, c.action);
  }
}

TEST(ErrorReport, MissingTableGivesEmptyText) {
  // No lookup or setting reader is assigned, so the plan must cope with their absence and still
  // show the error.
  ErrorReportInputs in;
  const ErrorReport r = PlanErrorReport(10, in);
  EXPECT_EQ(r.action, Action::kShow);
  EXPECT_EQ(r.text, "");
}

}  // namespace

// The scale edit: what a committed or typed text stores, shows and warns about.
#include "scanner/tanzelot/ui/main/scale_input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/native/settings/memory_settings.h"

namespace tanzelot {
namespace {

// Feeds texts of the scale edit to ApplyScaleInput and checks the value stored, the value to show
// again, the warning flag and the limits. A table covers committed and typed input; single tests
// cover unchanged values, other input kinds and a store that refuses the write. The last test
// covers ScaleWarningText, which puts the limits behind the message. The upper limit depends on
// the stored resolution, so each table row sets the resolution before the text is applied.
constexpr int32_t kUntouched = -999999;  // MemorySettings' answer for a value never written

// One text entered in the edit, with the settings before it and the outcome after it. Rows with an
// unusable text start from 180 or 120, so the expected value can come from nowhere but the store.
struct ScaleCase {
  const char* name;
  int32_t resolution;
  int32_t stored;
  int kind;
  const char* text;
  bool warn;
  int32_t shown;        // commit only
  int32_t storedAfter;
  // The upper limit that goes with the row's resolution: 400 at 300 and 600, but 100 at 1200. The
  // lower limit is 25 in each row.
  int32_t high;
};

// A number outside the limits is moved to the nearest one: "250" at resolution 1200 is stored as
// 100. Typing does the same without a warning, so a first digit "2" already stores 25 while the
// user is still on the way to "200".
const ScaleCase kScaleCases[] = {
    // commit (Enter or leaving the field)
    {"TwentyRisesToLowLimit", 600, 100, kScaleInputCommit, "20", true, 25, 25, 400},
    {"InRangeStored", 300, 100, kScaleInputCommit, "250", false, 250, 250, 400},
    {"LimitsThemselvesNoWarning", 300, 100, kScaleInputCommit, "400", false, 400, 400, 400},
    {"AboveLimitAt1200", 1200, 100, kScaleInputCommit, "250", true, 100, 100, 100},
    {"AboveLimitAt600", 600, 100, kScaleInputCommit, "999", true, 400, 400, 400},
    {"BlanksAroundNumber", 300, 100, kScaleInputCommit, " 150 ", false, 150, 150, 400},
    // not a number: the stored value stays and is shown again
    {"EmptyText", 300, 180, kScaleInputCommit, "", true, 180, 180, 400},
    {"Letters", 300, 180, kScaleInputCommit, "abc", true, 180, 180, 400},
    {"Sign", 300, 180, kScaleInputCommit, "-50", true, 180, 180, 400},
    {"HugeNumber", 300, 180, kScaleInputCommit, "99999999999999999999", true, 180, 180, 400},
    // typing: corrected silently
    {"TypingFirstDigit", 300, 100, kScaleInputTyping, "2", false, 0, 25, 400},
    {"TypingInRange", 300, 100, kScaleInputTyping, "200", false, 0, 200, 400},
    {"TypingAboveLimit", 1200, 100, kScaleInputTyping, "300", false, 0, 100, 100},
    {"TypingNotANumber", 300, 120, kScaleInputTyping, "x", false, 0, 120, 400},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name when a case fails;
// without it the struct would be printed as raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class ScaleInput : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleInput, ClampsStoresAndWarns) {
  const ScaleCase& c = GetParam();
  MemorySettings store;
  store.WriteDword("Resolution", c.resolution);
  store.WriteDword("Scale", c.stored);
  const ScaleInputOutcome outcome = ApplyScaleInput(store, c.kind, c.text);
  EXPECT_TRUE(outcome.handled);
  // Also 0 for texts that are not numbers: a rejected text is a warning, while a nonzero result
  // stands for a write that failed.
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.warn, c.warn);
  EXPECT_EQ(outcome.limits.low, 25);
  EXPECT_EQ(outcome.limits.high, c.high);
  // The typing rows hold 0 in shown merely to fill the field, so it must not be compared for them.
  if (c.kind == kScaleInputCommit) {
    EXPECT_EQ(outcome.shown, c.shown);
  }
  EXPECT_EQ(store.Dword("Scale"), c.storedAfter);
}

// The row names become part of the test names, so they have to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ScaleInput, testing::ValuesIn(kScaleCases),
                         [](const testing::TestParamInfo<ScaleCase>& row) { return std::string(row.param.name); });

TEST(ScaleInputEdges, AnEqualValueIsNotWrittenAgain) {
  MemorySettings store;
  store.WriteDword("Scale", 150);
  // Resets the counter so that the write made by the setup itself is not counted.
  store.writes = 0;
  EXPECT_FALSE(ApplyScaleInput(store, kScaleInputCommit, "150").warn);
  EXPECT_EQ(store.writes, 0);
}

TEST(ScaleInputEdges, OtherKindsChangeNothing) {
  for (int kind : {2, 3, -1}) {
    SCOPED_TRACE(kind);
    MemorySettings store;
    EXPECT_FALSE(ApplyScaleInput(store, kind, "20").handled);
    // The store starts empty, so even writing back a default would be noticed here.
    EXPECT_EQ(store.Dword("Scale"), kUntouched);
  }
}

TEST(ScaleInputEdges, AFailedWriteShowsWhatIsStored) {
  MemorySettings store;
  store.WriteDword("Scale", 180);
  // Set after the first write, which has to succeed for 180 to be in the store.
  store.refuseWrites.insert("Scale");
  // The text "20" would be raised to 25, but the store refuses it. The edit has to fall back to
  // 180, or it would show a scale that no scan uses.
  const ScaleInputOutcome outcome = ApplyScaleInput(store, kScaleInputCommit, "20");
  EXPECT_EQ(outcome.result, 1);
  EXPECT_EQ(outcome.shown, 180);
  EXPECT_EQ(store.Dword("Scale"), 180);
}

TEST(ScaleWarning, MessageIsTextAndLimitsAreAppended) {
  struct Case {
    const char* message;
    ScaleLimits limits;
    const char* expected;
  } const kCases[] = {
      {"Illegal number.", {25, 400}, "Illegal number. [ 25, 400 ]"},
      {"", {25, 100}, " [ 25, 100 ]"},
      // a translated text holding conversions is shown as it is, never used as a format
      {"%s %i %n 100%", {25, 400}, "%s %i %n 100% [ 25, 400 ]"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(ScaleWarningText(c.message, c.limits), c.expected);
  }
  // A message this long has to come back whole with the limits still behind it, which a fixed-size
  // buffer of fewer characters could not do.
  const std::string longMessage(600, 'x');
  EXPECT_EQ(ScaleWarningText(longMessage, {25, 400}), longMessage + " [ 25, 400 ]");
}

}  // namespace
}  // namespace tanzelot

// The cover-sheet page's rules: what a style and the switch boxes enable and store, the
// scroll arrows on the zoom, X and Y, and the subject check on accept.
#include "fax/coverprint/cover_page_rules.h"

#include <gtest/gtest.h>

#include <climits>

#include "fax/coverprint/cover_clamps.h"
#include "fax/recipients/fixed_text.h"

namespace fax {
namespace {

TEST(CoverPageRules, EnablingRuleFollowsTheStyleAndTheBoxes) {
  struct Case {
    const char* name;
    int style;
    SwitchBoxes boxes;
    PageEnabling enabled;
    int logoOn, subjectOn, senderOn;  // stored
  } const kCases[] = {
      // style none: every switch stored as 0 and nothing below the style list enabled
      {"none, nothing ticked", 0, {false, false, false}, {false, false, false, false}, 0, 0, 0},
      {"none, everything ticked", 0, {true, true, true}, {false, false, false, false}, 0, 0, 0},
      // a style: the switches follow their boxes
      {"style 1, nothing ticked", 1, {false, false, false}, {true, false, false, false}, 0, 0, 0},
      {"style 1, logo", 1, {true, false, false}, {true, true, false, false}, 1, 0, 0},
      {"style 2, subject", 2, {false, true, false}, {true, false, true, false}, 0, 1, 0},
      {"style 9, sender", 9, {false, false, true}, {true, false, false, true}, 0, 0, 1},
      {"style 3, everything", 3, {true, true, true}, {true, true, true, true}, 1, 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CoverPageSettings settings{};
    settings.style = static_cast<std::int16_t>(c.style);
    // Switches stored earlier must not survive a change of style to none.
    settings.logoOn = settings.subjectOn = settings.senderOn = 1;
    settings.dateOn = 1;
    settings.recipientListOn = 1;
    const PageEnabling enabled = ApplyEnablingRule(settings, c.boxes);
    EXPECT_EQ(enabled.switches, c.enabled.switches);
    EXPECT_EQ(enabled.logoControls, c.enabled.logoControls);
    EXPECT_EQ(enabled.subjectEdit, c.enabled.subjectEdit);
    EXPECT_EQ(enabled.senderButton, c.enabled.senderButton);
    EXPECT_EQ(settings.logoOn, c.logoOn);
    EXPECT_EQ(settings.subjectOn, c.subjectOn);
    EXPECT_EQ(settings.senderOn, c.senderOn);
    // Date and recipient list follow only their own boxes.
    EXPECT_EQ(settings.dateOn, 1);
    EXPECT_EQ(settings.recipientListOn, 1);
  }
}

TEST(CoverPageRules, ScrollArrowsStepByOneWithinTheRange) {
  struct Case {
    int value;
    ScrollStep step;
    int low, high;
    int result;
  } const kCases[] = {
      {100, ScrollStep::kUp, kMinZoom, kMaxZoom, 101},    {100, ScrollStep::kDown, kMinZoom, kMaxZoom, 99},
      {100, ScrollStep::kOther, kMinZoom, kMaxZoom, 100}, {400, ScrollStep::kUp, kMinZoom, kMaxZoom, 400},
      {10, ScrollStep::kDown, kMinZoom, kMaxZoom, 10},    {0, ScrollStep::kOther, kMinZoom, kMaxZoom, 10},
      {0, ScrollStep::kDown, 0, kMaxPercent, 0},          {100, ScrollStep::kUp, 0, kMaxPercent, 100},
      {INT_MAX, ScrollStep::kUp, 0, kMaxPercent, 100},    {INT_MIN, ScrollStep::kDown, 0, kMaxPercent, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.value << " step " << static_cast<int>(c.step));
    EXPECT_EQ(ScrollNumber(c.value, c.step, c.low, c.high), c.result);
  }
}

TEST(CoverPageRules, AnEmptySubjectIsRefusedOnlyWhileItsSwitchIsOn) {
  struct Case {
    const char* name;
    int style;
    bool subjectBox;
    const char16_t* subject;
    bool acceptable;
  } const kCases[] = {
      {"style none, box ticked, empty", 0, true, u"", true},
      {"style 1, box ticked, empty", 1, true, u"", false},
      {"style 1, box ticked, typed", 1, true, u"Figures", true},
      {"style 1, box clear, empty", 1, false, u"", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CoverPageSettings settings{};
    settings.style = static_cast<std::int16_t>(c.style);
    CopyToField(settings.subject, std::u16string_view(c.subject));
    ApplyEnablingRule(settings, {false, c.subjectBox, false});
    EXPECT_EQ(SubjectAcceptable(settings), c.acceptable);
  }
}

}  // namespace
}  // namespace fax

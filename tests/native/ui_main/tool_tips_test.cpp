// The tool bar tips: the key per tool, the on/off state of mirror and colour reverse,
// and the cut into the notification's fixed buffer.
#include "scanner/tanzelot/ui/main/tool_tips.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/native/settings/memory_settings.h"

namespace tanzelot {
namespace {

// Checks the tool bar tips from text lookup to the copy into a fixed buffer. ToolTipText picks a
// key by tool and zoom state, adds on or off from the settings for two of the tools, and fetches
// the words through a callback. The callback here wraps the key in angle brackets, so the expected
// strings show which keys were asked for and how they were joined.
std::string KeyAsText(const char* key) { return std::string("<") + key + ">"; }

TEST(ToolTips, TextPerToolAndState) {
  struct Case {
    int tool;
    bool zoomed;
    // In the rows for 1006 and 1007 the two settings hold opposite values, so reading the wrong
    // one would swap on and off and fail.
    int32_t mirror, reverse;
    const char* expected;  // nullptr: no tip
  } const kCases[] = {
      {1001, false, 0, 0, "<STR_BTN_PREV_ZOOM>"},
      {1001, true, 0, 0, "<STR_BTN_PREV_ZOOM_UNDO>"},
      {1004, true, 0, 0, "<STR_BTN_PREV_ZOOM_UNDO>"},
      {1002, false, 0, 0, "<STR_TOOL_CLEAR>"},
      {1009, false, 0, 0, "<STR_TOOL_HELP>"},
      {1010, false, 0, 0, "<STR_UI_ABOUT>"},
      {1011, false, 0, 0, "<STR_TOOL_AUTOCROP>"},
      // mirror and colour reverse tell their state
      {1007, false, 1, 0, "<STR_TOOL_MIRROR> : <STR_ON>"},
      {1007, false, 0, 1, "<STR_TOOL_MIRROR> : <STR_OFF>"},
      {1006, false, 0, 1, "<STR_TOOL_REVERSAL> : <STR_ON>"},
      {1006, false, 1, 0, "<STR_TOOL_REVERSAL> : <STR_OFF>"},
      // no tip
      {1003, false, 0, 0, nullptr},
      {0, false, 0, 0, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.tool << (c.zoomed ? " zoomed" : ""));
    MemorySettings store;
    store.WriteDword("ImageMirror", c.mirror);
    store.WriteDword("AdjustColorReverse", c.reverse);
    const std::optional<std::string> text = ToolTipText(c.tool, c.zoomed, store, KeyAsText);
    if (c.expected) {
      ASSERT_TRUE(text.has_value());
      EXPECT_EQ(*text, c.expected);
    } else {
      EXPECT_FALSE(text.has_value());
    }
  }
}

TEST(ToolTips, CutIntoTheNotificationBuffer) {
  // One of the 80 characters goes to the terminator, so at most 79 are kept: a text of 79 fits
  // whole, and one of 80 loses its last character.
  struct Case {
    size_t length;
    size_t kept;
  } const kCases[] = {{0, 0}, {79, 79}, {80, 79}, {600, 79}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.length);
    // guard bytes after the 80-character buffer
    char buffer[84];
    std::memset(buffer, '#', sizeof buffer);
    const std::string text(c.length, 'a');
    CopyToolTipText(text, buffer, 80);
    EXPECT_EQ(std::strlen(buffer), c.kept);
    EXPECT_EQ(std::string(buffer, c.kept), text.substr(0, c.kept));
    for (size_t i = 80; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#');
    // For short texts the character behind the terminator must still be the filler, so the rest of
    // the buffer is not padded with zeros.
    if (c.kept < 79) {
      EXPECT_EQ(buffer[c.kept + 1], '#');
    }
  }
  char untouched = '#';
  // With a size of 0 there is no room even for the terminator, so nothing may be written.
  CopyToolTipText("abc", &untouched, 0);
  EXPECT_EQ(untouched, '#');
}

TEST(ToolTips, PercentTextsAreNotFormats) {
  MemorySettings store;
  store.WriteDword("ImageMirror", 1);
  // Returns texts full of conversions, as a translation might. Passed through a printf-style
  // function, "%d" and "%n" would reach for arguments that do not exist; here they must come out
  // unchanged around the " : ".
  const auto textOf = [](const char* key) {
    return std::string(key) == "STR_ON" ? std::string("%s%n") : std::string("100% %d");
  };
  EXPECT_EQ(ToolTipText(1007, false, store, textOf), std::optional<std::string>("100% %d : %s%n"));
}

}  // namespace
}  // namespace tanzelot

/*
 * Checks BuildAppString against a table of ids and models, then its return codes and its copy
 * limits. Each test passes the paths and device name from Sources, sometimes altered, and lets the
 * call write into a Buffer pre-filled with a poison byte. What still holds poison afterwards was
 * not written, which is how the tests notice an overrun, a missing terminator or a call that
 * should have left the buffer alone.
 */
#include "scanner/tanzelot/engine/app/app_strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using tanzelot::AppStringSources;
using tanzelot::BuildAppString;

// Must not be zero, or an untouched buffer would look like an empty string. It must also differ
// from the first bytes of the model codes expected below.
constexpr char kPoison = '\x5A';
constexpr size_t kGuard = 16;

// A caller's buffer with guard bytes behind it.
struct Buffer {
  // The vector is 16 bytes longer than n, but size stays n. A test passes only size to the call,
  // so writes up to 16 bytes too far land in the guard.
  explicit Buffer(size_t n) : bytes(n + kGuard, kPoison), size(n) {}
  char* data() { return bytes.data(); }
  // Reads up to the first zero, and the poison holds none. Use it only after a call that
  // terminated its text; id 1008 does not, so its test looks at bytes directly.
  std::string text() const { return std::string(bytes.data()); }
  bool GuardIntact() const {
    for (size_t i = size; i < bytes.size(); ++i) {
      if (bytes[i] != kPoison) return false;
    }
    return true;
  }
  std::vector<char> bytes;
  size_t size;
};

// The device name stays at 7310MF whatever model a test asks for. That separates the two origins
// in the table: 1005 with model 2 still shows this name, while 1003 with model 1 shows 7315MF.
AppStringSources Sources() {
  AppStringSources s;
  s.tempDir = "C:\\Users\\u\\Temp\\";
  s.programFilesDir = "C:\\Program Files";
  s.deviceName = "tessaline 7310MF";
  return s;
}

TEST(AppString, ValuesPerIdAndModel) {
  struct Case {
    int id;
    int model;
    const char* text;
  } const kCases[] = {
      {1000, 0, "C:\\Users\\u\\Temp\\NQ.UIINFO.TS7310MF.BIN"},
      {1001, 1, "C:\\Users\\u\\Temp\\NQ.PREV.TS7315MF.BIN"},
      {1002, 2, "CVX30"},
      {1003, 0, "Software\\NORVEL TASCOMI\\NORVEL TASCOMI tessaline 7310MF Scanner\\ZurOvo"},
      {1003, 1, "Software\\NORVEL TASCOMI\\NORVEL TASCOMI tessaline 7315MF Scanner\\ZurOvo"},
      {1003, 2, "Software\\NORVEL TASCOMI\\NORVEL TASCOMI corvan X30 Scanner\\ZurOvo"},
      {1004, 0, "tessaline 7310MF"},
      {1005, 2, "C:\\Program Files\\NORVEL TASCOMI\\tessaline 7310MF\\Scanner\\T7310NUT.exe"},
      {1006, 0, "Software\\NORVEL TASCOMI\\NORVEL TASCOMI tessaline 7310MF Scanner\\TWAIN"},
      {1006, 2, "Software\\NORVEL TASCOMI\\NORVEL TASCOMI corvan X30 Scanner\\TWAIN"},
      {1007, 0, "1.3.6.1.4.1.54321.2.7310"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.id << " model " << c.model);
    // The buffer is exactly as wide as the id's string may be, so the guard begins at the first
    // byte past that width.
    Buffer b(tanzelot::AppStringWidth(c.id));
    ASSERT_EQ(BuildAppString(c.id, c.model, Sources(), b.data(), b.size), 0);
    EXPECT_EQ(b.text(), c.text);
    EXPECT_TRUE(b.GuardIntact());
  }
}

TEST(AppString, ModelCodeIsTwoBytesWithoutTerminator) {
  const char kCodes[] = {'y', 'z', '{'};
  for (int model = 0; model < 3; ++model) {
    Buffer b(260);
    ASSERT_EQ(BuildAppString(1008, model, Sources(), b.data(), b.size), 0);
    EXPECT_EQ(b.bytes[0], kCodes[model]);
    EXPECT_EQ(b.bytes[1], ' ');
    // Poison in the third byte shows that no terminator follows the two-byte code.
    EXPECT_EQ(b.bytes[2], kPoison);
  }
}

TEST(AppString, UnknownIdOrModelLeavesBufferUnchanged) {
  struct Case {
    int id;
    int model;
    int result;
  } const kCases[] = {
      {1009, 0, 2}, {999, 0, 2}, {1002, 3, 2}, {1002, -1, 2},
      {1007, 1, 0},  // models without an object id: unchanged, but not a failure
      {1007, 2, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.id << " model " << c.model);
    Buffer b(260);
    EXPECT_EQ(BuildAppString(c.id, c.model, Sources(), b.data(), b.size), c.result);
    EXPECT_EQ(b.bytes[0], kPoison);
  }
}

TEST(AppString, CopiesAreBoundedByWidthAndBuffer) {
  AppStringSources s = Sources();
  s.tempDir = std::string(2000, 'T') + "\\";
  s.deviceName = std::string(400, 'D');
  {
    Buffer b(1040);  // the width of the temporary file names
    ASSERT_EQ(BuildAppString(1000, 0, s, b.data(), b.size), 0);
    // 2001 characters of directory are cut to 1039, which leaves the last of the 1040 bytes for
    // the terminator.
    EXPECT_EQ(b.text().size(), 1039u);
    EXPECT_TRUE(b.GuardIntact());
  }
  {
    Buffer b(2000);  // a larger buffer does not widen a 260-byte string
    ASSERT_EQ(BuildAppString(1004, 0, s, b.data(), b.size), 0);
    EXPECT_EQ(b.text().size(), 259u);
  }
  {
    Buffer b(10);  // a smaller buffer bounds the copy too
    ASSERT_EQ(BuildAppString(1005, 0, s, b.data(), b.size), 0);
    EXPECT_EQ(b.text().size(), 9u);
    EXPECT_TRUE(b.GuardIntact());
  }
  {
    // One byte cannot hold the two-byte model code, and the call refuses instead of writing half
    // of it.
    Buffer b(1);
    EXPECT_EQ(BuildAppString(1008, 0, s, b.data(), b.size), 2);
    EXPECT_TRUE(b.GuardIntact());
  }
}

}  // namespace

// The record of the private printer escape: page size, and the output path NUL-terminated
// in a zero-filled 260-byte field, or no record when the path does not fit.
#include "fax/coverprint/escape_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace fax {
namespace {

TEST(EscapeRecord, PathTerminatedInsideAZeroFilledFieldOrNoRecord) {
  struct Case {
    const char* name;
    std::string path;
    bool fits;
  } const kCases[] = {
      {"usual", "C:\\Users\\u\\AppData\\Local\\Temp\\FAXCP.WM", true},
      {"259 bytes, the NUL still fits", std::string(259, 'a'), true},
      {"260 bytes", std::string(260, 'a'), false},
      {"far too long", std::string(1000, 'a'), false},
      {"a NUL inside would cut the path", std::string("C:\\a\0b\\FAXCP.WM", 15), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<CoverPageEscapeRecord> record = BuildEscapeRecord(3240, 4583, c.path);
    ASSERT_EQ(record.has_value(), c.fits);
    if (!record) continue;
    EXPECT_EQ(record->pageWidth, 3240);
    EXPECT_EQ(record->pageHeight, 4583);
    EXPECT_EQ(std::memcmp(record->outputPath, c.path.data(), c.path.size()), 0);
    for (std::size_t i = c.path.size(); i < sizeof record->outputPath; ++i) {
      ASSERT_EQ(record->outputPath[i], '\0') << i;
    }
  }
}

}  // namespace
}  // namespace fax

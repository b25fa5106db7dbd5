/*
 * Tests how the source's TWAIN identity is filled in for each model index and how strings are
 * fitted into the fixed-size fields. Structures and buffers are first filled with 0x5A, so bytes
 * that were not written, or were written past a limit, can be told apart.
 */
#include "scanner/tanzelot/engine/app/identity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Identity, FieldsPerModel) {
  struct Case {
    int model;
    const char* family;
    const char* product;
  } const kCases[] = {
      {0, "tessaline", "NORVEL TASCOMI ts7310MF TWAIN"},
      {1, "tessaline", "NORVEL TASCOMI ts7315MF TWAIN"},
      {2, "corvan", "NORVEL TASCOMI corvan X30 TWAIN"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.model);
    twain::TW_IDENTITY id;
    std::memset(&id, 0x5A, sizeof(id));
    ASSERT_TRUE(tanzelot::BuildIdentity(c.model, &id));
    EXPECT_EQ(id.Id, 0u);
    EXPECT_EQ(id.Version.MajorNum, 1);
    EXPECT_EQ(id.Version.MinorNum, 0);
    EXPECT_EQ(id.Version.Language, 13);
    EXPECT_EQ(id.Version.Country, 1);
    EXPECT_STREQ(id.Version.Info, "1.00");
    EXPECT_EQ(id.ProtocolMajor, 1);
    EXPECT_EQ(id.ProtocolMinor, 9);
    const uint32_t groups = id.SupportedGroups;  // packed field: copy before binding
    // DG_CONTROL (1) and DG_IMAGE (2) together.
    EXPECT_EQ(groups, 3u);
    EXPECT_STREQ(id.Manufacturer, "NORVEL TASCOMI");
    EXPECT_STREQ(id.ProductFamily, c.family);
    EXPECT_STREQ(id.ProductName, c.product);
    // strings are padded with zeros, not left with stale bytes
    EXPECT_EQ(id.ProductName[sizeof(id.ProductName) - 1], '\0');
  }
}

TEST(Identity, UnknownModelRefused) {
  twain::TW_IDENTITY id{};
  // Three models use the indexes 0 to 2, so 3 is the first one outside.
  EXPECT_FALSE(tanzelot::BuildIdentity(3, &id));
  EXPECT_FALSE(tanzelot::BuildIdentity(0, nullptr));
}

TEST(CopyTwainString, CutsAndTerminates) {
  // Four bytes more than the field's 34, to catch a write past its end.
  char field[34 + 4];
  std::memset(field, 0x5A, sizeof(field));
  tanzelot::CopyTwainString(field, 34, std::string(50, 'x').c_str());
  // 50 characters are cut to 33, which leaves the last byte of the field for the terminator.
  EXPECT_EQ(std::strlen(field), 33u);
  for (size_t i = 34; i < sizeof(field); ++i) EXPECT_EQ(field[i], 0x5A);
}

}  // namespace

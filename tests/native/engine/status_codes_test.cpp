/*
 * Checks how the engine's status codes are translated, in two tables. The first gives for a code
 * the message key, or null where the general invalid-error text is used, and whether the code is
 * fatal to a scan. The second gives the TWAIN return and condition codes, once for an open or
 * enable and once for a transfer, since the same status can end the two differently.
 */
#include "scanner/tanzelot/engine/status/status_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "common/twain/twain_types.h"

namespace {

using tanzelot::IsFatalScanError;
using tanzelot::StatusMessageKey;

struct Case {
  int code;
  const char* key;  // nullptr: shown with the invalid-error text
  bool fatal;
};

// Key and fatality are independent: 0 and 11 have no key and are not fatal, 2 has none and is, 16
// has a key and is not. -1 stands for a code outside the known range, which counts as fatal.
const Case kCases[] = {
    {0, nullptr, false},
    {1, "STR_ERR_DISK_ACCESS", true},
    {2, nullptr, true},
    {3, nullptr, true},
    {4, nullptr, true},
    {6, "STR_M_NOT_FOUND_SEL_DEV", true},
    {7, "STR_M_NOT_FOUND_SEL_DEV", true},
    {10, "STR_ERR_JAM", true},
    {11, nullptr, false},
    {14, "STR_ERR_SCANNER_NOT_READY", true},
    {15, "STR_ERR_MACHINE", true},
    {16, "STR_ERR_SCANNER_BUSY", false},
    {17, "STR_ERR_COVER_OPEN", false},
    {18, nullptr, true},
    {19, "STR_ERR_SCANNER_BUSY", false},
    {20, "STR_ERR_SCANNER_NOT_READY", true},
    {21, nullptr, true},
    {22, "STR_ERR_SCANNER_BUSY", false},
    {28, "STR_ERR_OS_NOT_SUPPORT", true},
    {29, "STR_ERR_SCANNER_NOT_READY", true},
    {49, nullptr, true},
    {50, "STR_ERR_SCANNER_NOT_READY", true},
    {53, "STR_ERR_SCANNER_NOT_READY", true},
    {54, nullptr, true},
    {60, "STR_ERR_SCANNER_NOT_READY", true},
    {64, "STR_ERR_SCANNER_NOT_READY", true},
    {65, nullptr, true},
    {0x1000, "STR_ERR_NOT_SUPPORT_PREVIEW_ADF", false},
    {0x1001, "STR_ERR_TOO_LARGE_IMAGE", false},
    {0x1002, "STR_ERR_NOT_SUPPORT_CUSTOSIZE_ADF", false},
    {0x1003, "STR_ERR_UI_DUAL_BOOT", true},
    {0x1004, "STR_M_PROMPT_SETIP", true},
    {0x1005, "STR_ERR_RELOAD_ORIGINAL", true},
    {0x1006, nullptr, true},
    {-1, nullptr, true},
};

TEST(StatusCodes, MessageKeyAndFatality) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    const char* key = StatusMessageKey(c.code);
    if (c.key == nullptr) {
      EXPECT_EQ(key, nullptr);
    } else {
      // Has to stop here on null, because building a std::string from a null pointer is undefined.
      ASSERT_NE(key, nullptr);
      EXPECT_EQ(std::string(key), c.key);
    }
    EXPECT_EQ(IsFatalScanError(c.code), c.fatal);
  }
}

TEST(StatusCodes, TwainBoundary) {
  struct Boundary {
    int code;
    // Status 11 shows why there are two pairs: an open fails with an operation error, while a
    // transfer answers cancel with condition 0. Status 0 is a plain success for an open but a
    // finished transfer for a page.
    uint16_t openRc, openCc, xferRc, xferCc;
  } const kBoundary[] = {
      {0, twain::TWRC_SUCCESS, 0, twain::TWRC_XFERDONE, 0},
      {1, twain::TWRC_FAILURE, twain::TWCC_LOWMEMORY, twain::TWRC_FAILURE, twain::TWCC_LOWMEMORY},
      {2, twain::TWRC_FAILURE, twain::TWCC_OPERATIONERROR, twain::TWRC_FAILURE, twain::TWCC_OPERATIONERROR},
      {11, twain::TWRC_FAILURE, twain::TWCC_OPERATIONERROR, twain::TWRC_CANCEL, 0},
      {0x1003, twain::TWRC_FAILURE, twain::TWCC_OPERATIONERROR, twain::TWRC_FAILURE, twain::TWCC_OPERATIONERROR},
  };
  for (const Boundary& b : kBoundary) {
    SCOPED_TRACE(b.code);
    const auto open = tanzelot::OpenOrEnableFailure(b.code);
    EXPECT_EQ(open.returnCode, b.openRc);
    EXPECT_EQ(open.conditionCode, b.openCc);
    const auto xfer = tanzelot::TransferResult(b.code);
    EXPECT_EQ(xfer.returnCode, b.xferRc);
    EXPECT_EQ(xfer.conditionCode, b.xferCc);
  }
}

}  // namespace

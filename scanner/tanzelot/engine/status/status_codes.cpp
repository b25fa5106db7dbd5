/*
 * Maps status codes outward through two constant tables and two small functions. One table gives
 * the message key, the other lists the codes that are not fatal, and the TWAIN mappings test codes
 * directly. TransferResult handles its own outcomes and passes the remaining failures to
 * OpenOrEnableFailure.
 */
#include "scanner/tanzelot/engine/status/status_codes.h"

#include "common/twain/twain_types.h"

namespace tanzelot {
namespace {

// Both ends are inclusive, so code 51 matches the row 50 to 53. The ranges do not overlap, so row
// order does not affect the result.
struct StatusRow {
  int first;
  int last;
  const char* key;
};

// Codes with a message of their own; every other code is shown as an invalid error.
constexpr StatusRow kMessages[] = {
    {1, 1, "STR_ERR_DISK_ACCESS"},
    {6, 7, "STR_M_NOT_FOUND_SEL_DEV"},
    {10, 10, "STR_ERR_JAM"},
    {14, 14, "STR_ERR_SCANNER_NOT_READY"},
    {15, 15, "STR_ERR_MACHINE"},
    {16, 16, "STR_ERR_SCANNER_BUSY"},
    {17, 17, "STR_ERR_COVER_OPEN"},
    {19, 19, "STR_ERR_SCANNER_BUSY"},
    {20, 20, "STR_ERR_SCANNER_NOT_READY"},
    {22, 22, "STR_ERR_SCANNER_BUSY"},
    {28, 28, "STR_ERR_OS_NOT_SUPPORT"},
    {29, 29, "STR_ERR_SCANNER_NOT_READY"},
    {50, 53, "STR_ERR_SCANNER_NOT_READY"},
    {60, 64, "STR_ERR_SCANNER_NOT_READY"},
    {0x1000, 0x1000, "STR_ERR_NOT_SUPPORT_PREVIEW_ADF"},
    {0x1001, 0x1001, "STR_ERR_TOO_LARGE_IMAGE"},
    {0x1002, 0x1002, "STR_ERR_NOT_SUPPORT_CUSTOSIZE_ADF"},
    {0x1003, 0x1003, "STR_ERR_UI_DUAL_BOOT"},
    {0x1004, 0x1004, "STR_M_PROMPT_SETIP"},
    {0x1005, 0x1005, "STR_ERR_RELOAD_ORIGINAL"},
};

// Conditions the user can clear and retry; everything else is fatal.
constexpr int kNotFatal[] = {0, 11, 16, 17, 19, 22, 0x1000, 0x1001, 0x1002};

}  // namespace

const char* StatusMessageKey(int code) {
  for (const StatusRow& row : kMessages) {
    if (code >= row.first && code <= row.last) return row.key;
  }
  return nullptr;
}

// A code absent from the list counts as fatal, so a new retryable code has to be added to
// kNotFatal.
bool IsFatalScanError(int code) {
  for (int benign : kNotFatal) {
    if (code == benign) return false;
  }
  return true;
}

// Cancelling has no case of its own here: code 11 becomes an operation error.
TwainResult OpenOrEnableFailure(int code) {
  if (code == status::kOk) return {twain::TWRC_SUCCESS, twain::TWCC_SUCCESS};
  if (code == status::kNoMemory) return {twain::TWRC_FAILURE, twain::TWCC_LOWMEMORY};
  return {twain::TWRC_FAILURE, twain::TWCC_OPERATIONERROR};
}

TwainResult TransferResult(int code) {
  if (code == status::kCancelled) return {twain::TWRC_CANCEL, twain::TWCC_SUCCESS};
  // Success must be caught before the call below, which would answer TWRC_SUCCESS instead of
  // TWRC_XFERDONE.
  if (code == status::kOk) return {twain::TWRC_XFERDONE, twain::TWCC_SUCCESS};
  return OpenOrEnableFailure(code);
}

}  // namespace tanzelot

#pragma once
// Status codes of the data source: every operation returns 0 for success or one of
// these codes; they become user messages and TWAIN return and condition codes.
#include <cstdint>

namespace tanzelot {

namespace status {
constexpr int kOk = 0;
constexpr int kNoMemory = 1;
constexpr int kBadArgument = 2;
constexpr int kWrongState = 3;
constexpr int kDeviceNotFound = 6;
constexpr int kDeviceNoAnswer = 7;
constexpr int kPaperJam = 10;
constexpr int kCancelled = 11;
constexpr int kNotReady = 14;
constexpr int kMachineError = 15;
constexpr int kBusy = 16;
constexpr int kCoverOpen = 17;
constexpr int kBusy19 = 19;
constexpr int kNotReady20 = 20;
constexpr int kBusy22 = 22;
constexpr int kOsNotSupported = 28;
constexpr int kNotReady29 = 29;
constexpr int kPreviewWithFeeder = 0x1000;
constexpr int kImageTooLarge = 0x1001;
constexpr int kCustomSizeWithFeeder = 0x1002;
constexpr int kDeviceInUse = 0x1003;
constexpr int kPromptSetAddress = 0x1004;
constexpr int kReloadOriginal = 0x1005;
}  // namespace status

// The string-table key of the code's own message, or nullptr when the code has none
// (it is then shown with "STR_ERR_INVALID_ERROR").
const char* StatusMessageKey(int code);

// Whether a failure with this code ends the dialog's work (the host is asked to close).
bool IsFatalScanError(int code);

// What a status becomes at the TWAIN boundary.
struct TwainResult {
  uint16_t returnCode;
  uint16_t conditionCode;
};

// Opening, enabling and image transfers: low memory for status 1, operation error for
// any other failure; an image transfer cancelled by the user answers TWRC_CANCEL.
TwainResult OpenOrEnableFailure(int code);
TwainResult TransferResult(int code);

}  // namespace tanzelot

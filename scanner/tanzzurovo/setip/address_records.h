#pragma once
// What the IP address dialog leaves for the data source in the network set-up key:
// "IPAddress", "MACAddr" and "IPDlgRet" (1 OK, 2 Cancel). The data source trusts the
// address and the MAC text once it reads "IPDlgRet" = 1, so that value is written only
// after both texts were stored.
#include <cstdint>
#include <functional>
#include <string>

namespace tanzzurovo {

constexpr uint32_t kIpDlgRetOk = 1;
constexpr uint32_t kIpDlgRetCancel = 2;

// String-table key of the message shown when the choice could not be recorded.
constexpr const char* kRecordFailedMessageKey = "STR_ERR_NUTL_SAVE_SETTING";
// The warning of an unfinished network setting, which every string table of the device
// carries; it stands in where a table lacks the key above.
constexpr const char* kUnfinishedSettingMessageKey = "STR_M_UNFINISH_NETSETTING";
// Shown when a table has neither text: never an empty box.
constexpr const char* kRecordFailedBuiltInText =
    "The scanner's address could not be saved for the scanner driver. Check that you may change your own "
    "settings, then press OK again.";

// Finds the text of a string-table key; false when the table lacks it.
using StringLookup = std::function<bool(const char* key, std::string* text)>;

// The text of the message shown when the choice could not be recorded: the first
// non-empty text of kRecordFailedMessageKey and kUnfinishedSettingMessageKey, else
// kRecordFailedBuiltInText.
std::string RecordFailedMessage(const StringLookup& find);

// The network set-up key, value by value (the registry in the program).
class NetworkSetupValues {
 public:
  virtual ~NetworkSetupValues() = default;
  // A REG_SZ value of the text and its terminator; false when it was not written.
  virtual bool WriteText(const char* name, const std::string& text) = 0;
  // A REG_DWORD value; false when it was not written.
  virtual bool WriteNumber(const char* name, uint32_t value) = 0;
};

// OK: "MACAddr", then "IPAddress", then "IPDlgRet" = 1 only when both were written.
// False when any value failed: the dialog then tells the user and stays open.
bool RecordChosenAddress(NetworkSetupValues& values, const std::string& address, const std::string& mac);

// Cancel: "IPDlgRet" = 2 only; the address and MAC text keep their values.
bool RecordCancelled(NetworkSetupValues& values);

}  // namespace tanzzurovo

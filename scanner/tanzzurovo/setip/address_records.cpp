/*
 * Stores the dialog's outcome value by value, stopping at the first failure, and picks the message
 * for a failed save.
 */
#include "scanner/tanzzurovo/setip/address_records.h"

namespace tanzzurovo {

bool RecordChosenAddress(NetworkSetupValues& values, const std::string& address, const std::string& mac) {
  if (!values.WriteText("MACAddr", mac)) return false;
  if (!values.WriteText("IPAddress", address)) return false;
  return values.WriteNumber("IPDlgRet", kIpDlgRetOk);
}

bool RecordCancelled(NetworkSetupValues& values) { return values.WriteNumber("IPDlgRet", kIpDlgRetCancel); }

std::string RecordFailedMessage(const StringLookup& find) {
  for (const char* key : {kRecordFailedMessageKey, kUnfinishedSettingMessageKey}) {
    std::string text;
    // An empty text counts as missing, so the search goes on to the next key.
    if (find(key, &text) && !text.empty()) return text;
  }
  return kRecordFailedBuiltInText;
}

}  // namespace tanzzurovo

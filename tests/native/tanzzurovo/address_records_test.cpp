// What OK and Cancel leave in the network set-up key, value by value, over a key that
// refuses chosen values.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "scanner/tanzzurovo/setip/address_records.h"
#include "tests/native/tanzzurovo/stand_in_string_table.h"

namespace tanzzurovo {
namespace {

class FakeSetupKey : public NetworkSetupValues {
 public:
  bool WriteText(const char* name, const std::string& text) override {
    attempts.push_back(name);
    if (refused.count(name) != 0) return false;
    written.push_back(std::string(name) + "=" + text);
    return true;
  }
  bool WriteNumber(const char* name, uint32_t value) override {
    attempts.push_back(name);
    if (refused.count(name) != 0) return false;
    written.push_back(std::string(name) + "=" + std::to_string(value));
    return true;
  }

  std::set<std::string> refused;
  std::vector<std::string> attempts;
  std::vector<std::string> written;
};

using Names = std::vector<std::string>;

TEST(AddressRecords, OkWritesMacThenAddressThenTheAnswer) {
  FakeSetupKey key;
  EXPECT_TRUE(RecordChosenAddress(key, "127.0.0.9", "00:11:22:33:44:55"));
  EXPECT_EQ(key.written, (Names{"MACAddr=00:11:22:33:44:55", "IPAddress=127.0.0.9", "IPDlgRet=1"}));
}

TEST(AddressRecords, TypedAddressStoresAnEmptyMac) {
  FakeSetupKey key;
  EXPECT_TRUE(RecordChosenAddress(key, "fe80::1:2:3:4:5", ""));
  EXPECT_EQ(key.written, (Names{"MACAddr=", "IPAddress=fe80::1:2:3:4:5", "IPDlgRet=1"}));
}

// A value that cannot be written must not be followed by "IPDlgRet" = 1: the data
// source would then take the address or MAC text of an earlier run.
TEST(AddressRecords, NoAnswerUnlessBothTextsWereWritten) {
  struct Case {
    std::set<std::string> refused;
    Names attempts;
    Names written;
  } const kCases[] = {
      {{"MACAddr"}, {"MACAddr"}, {}},
      {{"IPAddress"}, {"MACAddr", "IPAddress"}, {"MACAddr=m"}},
      {{"IPDlgRet"}, {"MACAddr", "IPAddress", "IPDlgRet"}, {"MACAddr=m", "IPAddress=127.0.0.2"}},
      {{"MACAddr", "IPAddress", "IPDlgRet"}, {"MACAddr"}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(*c.refused.begin());
    FakeSetupKey key;
    key.refused = c.refused;
    EXPECT_FALSE(RecordChosenAddress(key, "127.0.0.2", "m"));
    EXPECT_EQ(key.attempts, c.attempts);
    EXPECT_EQ(key.written, c.written);
  }
}

TEST(AddressRecords, CancelWritesOnlyTheAnswer) {
  FakeSetupKey key;
  EXPECT_TRUE(RecordCancelled(key));
  EXPECT_EQ(key.written, Names{"IPDlgRet=2"});

  FakeSetupKey refusing;
  refusing.refused = {"IPDlgRet"};
  EXPECT_FALSE(RecordCancelled(refusing));
  EXPECT_EQ(refusing.attempts, Names{"IPDlgRet"});
}

// The dialog tells the user with this text when RecordChosenAddress fails.
TEST(AddressRecords, FailureMessageIsInTheStringTable) {
  EXPECT_FALSE(StandInTableText(kRecordFailedMessageKey).empty()) << kRecordFailedMessageKey;
  EXPECT_FALSE(StandInTableText(kUnfinishedSettingMessageKey).empty()) << kUnfinishedSettingMessageKey;
}

// String tables without the utility's own key (the device's own) still give a text.
TEST(AddressRecords, FailureMessageIsNeverEmpty) {
  using Table = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    Table table;
    std::string expected;
  } const kCases[] = {
      {"own key", {{kRecordFailedMessageKey, "not saved"}, {kUnfinishedSettingMessageKey, "unfinished"}}, "not saved"},
      {"own key missing", {{kUnfinishedSettingMessageKey, "unfinished"}}, "unfinished"},
      {"own key empty", {{kRecordFailedMessageKey, ""}, {kUnfinishedSettingMessageKey, "unfinished"}}, "unfinished"},
      {"neither key", {{"STR_M_IPERR", "bad address"}}, kRecordFailedBuiltInText},
      {"both empty", {{kRecordFailedMessageKey, ""}, {kUnfinishedSettingMessageKey, ""}}, kRecordFailedBuiltInText},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string text = RecordFailedMessage([&c](const char* key, std::string* found) {
      const auto it = c.table.find(key);
      if (it == c.table.end()) return false;
      *found = it->second;
      return true;
    });
    EXPECT_EQ(text, c.expected);
  }
}

}  // namespace
}  // namespace tanzzurovo

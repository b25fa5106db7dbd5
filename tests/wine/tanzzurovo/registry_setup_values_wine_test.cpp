// The records of OK and Cancel in the real registry: the key created when missing,
// the values' types and bytes, and no "IPDlgRet" = 1 from a key that refuses writes.
#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanner/tanzzurovo/setip/address_records.h"
#include "scanner/tanzzurovo/setip/registry_setup_values_win.h"

namespace tanzzurovo {
namespace {

// SetUp and TearDown delete this whole tree, so nothing worth keeping may be stored under it.
const char kTestRoot[] = "Software\\tanz-tests\\tanzzurovo";

// The defaults describe a value that was not found, which is what ReadValue returns when the key
// cannot be opened.
struct RegValue {
  bool present = false;
  DWORD type = 0;
  std::vector<BYTE> bytes;
};

// Asks for the size first and then reads the bytes. Only KEY_QUERY_VALUE is requested, so the
// reader still works on a key whose access list denies writes.
RegValue ReadValue(const std::string& subKey, const char* name) {
  RegValue value;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, subKey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return value;
  DWORD size = 0;
  if (RegQueryValueExA(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    value.bytes.resize(size);
    value.present = RegQueryValueExA(key, name, nullptr, &value.type, value.bytes.data(), &size) == ERROR_SUCCESS;
    // The second query reports the number of bytes it delivered, so the vector is cut to that
    // length if the value shrank in between.
    value.bytes.resize(size);
  }
  RegCloseKey(key);
  return value;
}

std::vector<BYTE> TextBytes(const std::string& text) {
  return std::vector<BYTE>(text.c_str(), text.c_str() + text.size() + 1);
}

// Copies the number in memory order, so on a little-endian machine 1 becomes 01 00 00 00.
std::vector<BYTE> DwordBytes(DWORD value) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&value);
  return std::vector<BYTE>(p, p + sizeof(value));
}

void ExpectText(const std::string& subKey, const char* name, const std::string& text) {
  const RegValue value = ReadValue(subKey, name);
  // A fatal failure leaves only this helper and the calling test goes on. The return keeps the
  // type and bytes of a missing value from being compared.
  ASSERT_TRUE(value.present) << name;
  EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ)) << name;
  EXPECT_EQ(value.bytes, TextBytes(text)) << name;
}

void ExpectDword(const std::string& subKey, const char* name, DWORD expected) {
  const RegValue value = ReadValue(subKey, name);
  ASSERT_TRUE(value.present) << name;
  EXPECT_EQ(value.type, static_cast<DWORD>(REG_DWORD)) << name;
  EXPECT_EQ(value.bytes, DwordBytes(expected)) << name;
}

// Opens the key with WRITE_DAC alone, the right needed to replace its access list. The converted
// descriptor is allocated by the system and released with LocalFree.
void SetDacl(const std::string& subKey, const char* sddl) {
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, subKey.c_str(), 0, WRITE_DAC, &key), ERROR_SUCCESS);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor, nullptr));
  EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor), ERROR_SUCCESS);
  LocalFree(descriptor);
  RegCloseKey(key);
}

class RegistrySetupValues : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name is part of the path, for example ...\CancelWritesOnlyTheAnswer\ZurOvo, so
    // the tests do not share a key.
    subKey_ = std::string(kTestRoot) + "\\" + info->name() + "\\ZurOvo";
    // Clears what an interrupted run may have left. The result is ignored because the tree is
    // normally absent.
    RegDeleteTreeA(HKEY_CURRENT_USER, kTestRoot);
  }
  void TearDown() override {
    // A test that locked its key opens it again for the clean-up.
    HKEY key;
    // A key that was never created fails to open, and the unlocking is skipped.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, subKey_.c_str(), 0, WRITE_DAC, &key) == ERROR_SUCCESS) {
      PSECURITY_DESCRIPTOR allowAll = nullptr;
      if (ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(A;;KA;;;WD)", SDDL_REVISION_1, &allowAll, nullptr)) {
        RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, allowAll);
        LocalFree(allowAll);
      }
      RegCloseKey(key);
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, kTestRoot);
  }

  // The values an earlier run left.
  void WriteEarlierRun() {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, subKey_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::string address = "127.0.0.1";
    const std::string mac = "00:00:00:00:00:01";
    // 0 is neither the OK answer (1) nor the Cancel answer (2), so a test can tell an untouched
    // record from a new one.
    const DWORD answer = 0;
    RegSetValueExA(key, "IPAddress", 0, REG_SZ, reinterpret_cast<const BYTE*>(address.c_str()), address.size() + 1);
    RegSetValueExA(key, "MACAddr", 0, REG_SZ, reinterpret_cast<const BYTE*>(mac.c_str()), mac.size() + 1);
    RegSetValueExA(key, "IPDlgRet", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&answer), sizeof(answer));
    RegCloseKey(key);
  }

  std::string subKey_;
};

TEST_F(RegistrySetupValues, OkCreatesTheMissingKeyWithItsClassAndWritesEveryValue) {
  RegistryNetworkSetupValues values(subKey_);
  ASSERT_TRUE(RecordChosenAddress(values, "127.0.0.9", "00:11:22:33:44:55"));
  EXPECT_EQ(values.lastError(), ERROR_SUCCESS);
  ExpectText(subKey_, "IPAddress", "127.0.0.9");
  ExpectText(subKey_, "MACAddr", "00:11:22:33:44:55");
  ExpectDword(subKey_, "IPDlgRet", 1);

  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, subKey_.c_str(), 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
  // The class can be set only when a key is created, so this check relies on SetUp having removed
  // the key. The length goes in as the buffer size.
  char keyClass[32] = "";
  DWORD classLength = sizeof(keyClass);
  EXPECT_EQ(RegQueryInfoKeyA(key, keyClass, &classLength, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_STREQ(keyClass, "option");
}

TEST_F(RegistrySetupValues, OkOverAnEarlierRunReplacesTheValues) {
  WriteEarlierRun();
  RegistryNetworkSetupValues values(subKey_);
  // An empty hardware address must overwrite the earlier one. Were the write skipped, the old MAC
  // would remain beside the new IP address.
  ASSERT_TRUE(RecordChosenAddress(values, "fe80::1:2:3:4:5", ""));
  ExpectText(subKey_, "IPAddress", "fe80::1:2:3:4:5");
  ExpectText(subKey_, "MACAddr", "");
  ExpectDword(subKey_, "IPDlgRet", 1);
}

TEST_F(RegistrySetupValues, CancelWritesOnlyTheAnswer) {
  WriteEarlierRun();
  RegistryNetworkSetupValues values(subKey_);
  ASSERT_TRUE(RecordCancelled(values));
  ExpectDword(subKey_, "IPDlgRet", 2);
  ExpectText(subKey_, "IPAddress", "127.0.0.1");
  ExpectText(subKey_, "MACAddr", "00:00:00:00:00:01");
}

// A key the user may read but not write (it can then be neither opened nor created
// with write access): nothing is recorded, the failure is reported, and the data
// source does not find "IPDlgRet" = 1 beside the old address.
TEST_F(RegistrySetupValues, KeyThatRefusesWritesGetsNoAnswer) {
  WriteEarlierRun();
  // The deny entry comes first because entries are checked in order. It takes the write rights
  // from everyone, and the allow entry then leaves the rest, including reading values.
  SetDacl(subKey_, "D:(D;;KW;;;WD)(A;;KA;;;WD)");

  RegistryNetworkSetupValues values(subKey_);
  EXPECT_FALSE(RecordChosenAddress(values, "127.0.0.9", "00:11:22:33:44:55"));
  EXPECT_EQ(values.lastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(RecordCancelled(values));
  // Still the 0 from WriteEarlierRun: neither the OK record nor the Cancel record got through.
  ExpectDword(subKey_, "IPDlgRet", 0);
  ExpectText(subKey_, "IPAddress", "127.0.0.1");
  ExpectText(subKey_, "MACAddr", "00:00:00:00:00:01");
}

// An empty key path would name HKEY_CURRENT_USER itself.
TEST_F(RegistrySetupValues, EmptyKeyPathWritesNothing) {
  RegistryNetworkSetupValues values("");
  EXPECT_FALSE(RecordChosenAddress(values, "127.0.0.9", "m"));
  EXPECT_FALSE(RecordCancelled(values));
  // An empty subkey makes ReadValue look in HKEY_CURRENT_USER itself, where a stray write would
  // have landed.
  EXPECT_FALSE(ReadValue("", "IPDlgRet").present);
  EXPECT_FALSE(ReadValue("", "MACAddr").present);
}

}  // namespace
}  // namespace tanzzurovo

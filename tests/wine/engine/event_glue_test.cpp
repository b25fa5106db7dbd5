// The event glue's answers to capability accesses, with the engine in this process and
// the real registry of the test prefix.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <cstring>
#include <string>

#include "scanner/tanzelot/engine/app/ds_app.h"
#include "scanner/tanzelot/engine/app/ds_shared_state.h"
#include "scanner/tanzelot/engine/glue/ds_event_callback.h"
#include "scanner/tanzelot/engine/twain/device_capabilities.h"

namespace {

using namespace twain;

// The process id keeps test programs that run at the same time out of each other's keys. An empty
// leaf names the root of them all, which TearDown deletes.
std::string TestKey(const char* leaf) {
  return "Software\\TanzTest\\" + std::to_string(GetCurrentProcessId()) + "\\" + leaf;
}

DWORD ReadDword(const std::string& key, const char* name) {
  DWORD value = 0xFFFFFFFF, size = sizeof(value);
  RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size);
  return value;
}

// Each test gets a new engine whose capabilities and settings both start at defaultKey, so a reset
// has a known place to return to.
class EventGlue : public ::testing::Test {
 protected:
  void SetUp() override {
    tanzelot::CTwainDSApp& app = tanzelot::TheApp();
    ASSERT_EQ(app.facade().CreateEngine(), 0);
    engine = app.engine();
    engine->eventCallback = tanzelot::DsEventCallback;
    tanzelot::BuildDeviceCapabilities(*engine, defaultKey);
    app.settings().SetKeyPath(defaultKey.c_str());
    tanzelot::SharedState().pushScan = false;
  }
  void TearDown() override {
    tanzelot::TheApp().facade().DeleteEngine();
    RegDeleteTreeA(HKEY_CURRENT_USER, TestKey("").c_str());
  }

  // Sets the settings key as a host would, with a one-value container: a 2-byte item type followed
  // by the 256-byte string.
  uint16_t SetKey(const std::string& key) {
    // GHND zeroes the block. At most 255 characters are copied into the 256, so the string stays
    // terminated even when the key is cut.
    HGLOBAL block = GlobalAlloc(GHND, 2 + 256);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    const uint16_t type = TWTY_STR255;
    std::memcpy(bytes, &type, 2);
    std::strncpy(reinterpret_cast<char*>(bytes + 2), key.c_str(), 255);
    GlobalUnlock(block);
    TW_CAPABILITY cap{tanzelot::CCAP_FROM_PUSHSCAN, TWON_ONEVALUE, block};
    const uint16_t rc = engine->HandleTriplet(nullptr, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
    // The block stays the caller's after a set, so it is freed whatever the result.
    GlobalFree(block);
    return rc;
  }
  std::string CurrentKey() {
    TW_CAPABILITY cap{tanzelot::CCAP_FROM_PUSHSCAN, 0, nullptr};
    if (engine->HandleTriplet(nullptr, DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, &cap) != TWRC_SUCCESS) return "?";
    HGLOBAL reply = static_cast<HGLOBAL>(cap.hContainer);
    // Skips the 2-byte item type and copies the text out before the block is unlocked and freed.
    // The reply was allocated by the source, but the caller has to free it.
    std::string key(static_cast<const char*>(GlobalLock(reply)) + 2);
    GlobalUnlock(reply);
    GlobalFree(reply);
    return key;
  }
  // Reads 16 bits after the item type, so it suits only capabilities with values of that size. The
  // -1 for a failed call lies outside the 16-bit range and cannot be mistaken for a value.
  double Current(uint16_t id) {
    TW_CAPABILITY cap{id, 0, nullptr};
    if (engine->HandleTriplet(nullptr, DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, &cap) != TWRC_SUCCESS) return -1;
    HGLOBAL reply = static_cast<HGLOBAL>(cap.hContainer);
    uint16_t value = 0;
    std::memcpy(&value, static_cast<const char*>(GlobalLock(reply)) + 2, 2);
    GlobalUnlock(reply);
    GlobalFree(reply);
    return value;
  }

  std::string defaultKey = TestKey("Default\\TWAIN");
  tanzelot::DeVuvez* engine = nullptr;
};

TEST_F(EventGlue, SettingsKeyMovesTheStoreAndStartsItsSettings) {
  const std::string hostKey = TestKey("Host\\Scan");
  ASSERT_EQ(SetKey(hostKey), TWRC_SUCCESS);
  EXPECT_EQ(tanzelot::TheApp().settings().keyPath(), hostKey);
  EXPECT_TRUE(tanzelot::SharedState().pushScan);
  // A missing value would read as all ones, so the 0 proves that the settings were written under
  // the new key.
  EXPECT_EQ(ReadDword(hostKey, "InitializeStatus"), 0u);
  EXPECT_EQ(ReadDword(hostKey, "Scale"), 100u);

  TW_CAPABILITY reset{tanzelot::CCAP_FROM_PUSHSCAN, 0, nullptr};
  ASSERT_EQ(engine->HandleTriplet(nullptr, DG_CONTROL, DAT_CAPABILITY, MSG_RESET, &reset), TWRC_SUCCESS);
  // A reset also replies with a container that the caller has to free.
  GlobalFree(static_cast<HGLOBAL>(reset.hContainer));
  EXPECT_EQ(tanzelot::TheApp().settings().keyPath(), defaultKey);
  EXPECT_FALSE(tanzelot::SharedState().pushScan);
  EXPECT_EQ(ReadDword(defaultKey, "InitializeStatus"), 0u);
}

TEST_F(EventGlue, KeyWhoseSettingsCannotBeWrittenIsRolledBack) {
  const std::string goodKey = TestKey("Good");
  // Moves away from defaultKey first, so the checks below can tell a return to the previous key
  // from a reset to the default.
  ASSERT_EQ(SetKey(goodKey), TWRC_SUCCESS);

  // A key nobody may write to.
  const std::string lockedKey = TestKey("Locked");
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, lockedKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  PSECURITY_DESCRIPTOR denyAll = nullptr;
  // The descriptor denies all key access to everyone. It governs later opens, so the event's own
  // attempt to write there fails.
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(D;;KA;;;WD)", SDDL_REVISION_1, &denyAll, nullptr));
  ASSERT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, denyAll), ERROR_SUCCESS);
  LocalFree(denyAll);
  RegCloseKey(key);

  // The good key switched this on; cleared here, it shows whether the refused set touches it.
  tanzelot::SharedState().pushScan = false;
  EXPECT_EQ(SetKey(lockedKey), TWRC_FAILURE);
  EXPECT_EQ(engine->lastConditionCode, TWCC_BADVALUE);
  EXPECT_EQ(CurrentKey(), goodKey);
  EXPECT_EQ(tanzelot::TheApp().settings().keyPath(), goodKey);
  EXPECT_FALSE(tanzelot::SharedState().pushScan);

  // Let the clean-up remove it.
  PSECURITY_DESCRIPTOR allowAll = nullptr;
  ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(A;;KA;;;WD)", SDDL_REVISION_1, &allowAll, nullptr);
  // Asks for WRITE_DAC alone: an owner may still change the access list of a key that denies
  // everything else.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, lockedKey.c_str(), 0, WRITE_DAC, &key) == ERROR_SUCCESS) {
    RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, allowAll);
    RegCloseKey(key);
  }
  LocalFree(allowAll);
}

TEST_F(EventGlue, FeederAndOnlineWithoutAScanner) {
  // Current gives -1 for a refused call, so these zeros are real answers.
  EXPECT_EQ(Current(0x1003), 0);  // no paper known
  EXPECT_EQ(Current(0x100F), 0);  // a device that cannot be asked is not online
}

TEST_F(EventGlue, DeviceLockIsOneSourcesAtATime) {
  tanzelot::CTwainDSApp& app = tanzelot::TheApp();
  tanzelot::CallbackRecord record{};
  ASSERT_EQ(tanzelot::DsEventCallback(nullptr, tanzelot::event::kLockDevice, &record), 0);
  EXPECT_NE(app.localDeviceMutex, nullptr);
  EXPECT_NE(app.globalDeviceMutex, nullptr);
  HANDLE held = app.localDeviceMutex;

  // A second open while the lock is held, here or in any other process, is refused.
  EXPECT_EQ(tanzelot::DsEventCallback(nullptr, tanzelot::event::kLockDevice, &record), 0x1003);
  // The refused attempt must neither replace nor release the handle already held.
  EXPECT_EQ(app.localDeviceMutex, held);
  // Opening by name shows that the mutex is visible beyond this process's own handle. The extra
  // handle is closed at once, because it would keep the mutex in existence after the unlock.
  HANDLE probe = OpenMutexA(SYNCHRONIZE, FALSE, "Global\\Twain Global Mutex");
  EXPECT_NE(probe, nullptr);
  if (probe) CloseHandle(probe);

  ASSERT_EQ(tanzelot::DsEventCallback(nullptr, tanzelot::event::kUnlockDevice, &record), 0);
  EXPECT_EQ(app.localDeviceMutex, nullptr);
  EXPECT_EQ(app.globalDeviceMutex, nullptr);
  // Locking works again after the release, and the last unlock leaves nothing held for later
  // tests, since TearDown does not release it.
  ASSERT_EQ(tanzelot::DsEventCallback(nullptr, tanzelot::event::kLockDevice, &record), 0);
  tanzelot::DsEventCallback(nullptr, tanzelot::event::kUnlockDevice, &record);
}

}  // namespace

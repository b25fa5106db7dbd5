// The scanner registry: ids to scanner classes, device lists, opening and releasing.
#include <gtest/gtest.h>

#include <cstring>

#include "scanner/tanzelot/engine/device/framework_scanners.h"
#include "scanner/tanzelot/engine/device/scanner_registry.h"
#include "tests/native/device/sim_site.h"

namespace {

using namespace tanzelot;

// The size of one entry in bytes: 4 for the type, 64 for the description and 264 for the path.
constexpr int kEntry = 332;

// The file scanner as its module would register it.
int g_fileScannersMade = 0;
int g_fileScannerOpenResult = 0;
class FakeFileScanner : public WqScanner_BaseScanner {
 public:
  int OpenScanner(const ScannerDeviceEntry*) override { return g_fileScannerOpenResult; }
  // A value other than 0 shows that CloseAndRelease passes on the scanner's own close status.
  int CloseScanner() override { return 4; }
};
WqScanner_BaseScanner* MakeFileScanner() {
  ++g_fileScannersMade;
  return new FakeFileScanner();
}

class ScannerRegistry : public testing::Test {
 protected:
  void SetUp() override {
    // Instances and the file scanner factory belong to the registry and not to the fixture, so
    // without this reset one test would see what another left behind.
    DeleteInstances();
    SetFileScannerFactory(nullptr);
    g_fileScannersMade = 0;
    g_fileScannerOpenResult = 0;
  }
  void TearDown() override {
    // This runs before the fixture's members are destroyed, so the instances go while the site
    // they were created with still exists.
    DeleteInstances();
    SetFileScannerFactory(nullptr);
  }
  static ScannerDeviceEntry Entry(int type) {
    ScannerDeviceEntry e;
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    return e;
  }

  devtest::SimSite site;
};

TEST_F(ScannerRegistry, BuiltInIdsListOneEntry) {
  struct Case {
    int id;
    const char* description;
  } const kCases[] = {{1, "File Scanner"}, {243, "Custom Scanner"}, {255, "Custom Scanner"}, {7140, "Type1 Scanner"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    int size = -1;
    // A null entry buffer asks only for the size needed. A size of 0 with a real buffer, as tried
    // next, is answered the same way.
    EXPECT_EQ(EnumDevices(c.id, nullptr, &size), 0);
    EXPECT_EQ(size, kEntry);
    size = 0;
    ScannerDeviceEntry entries[2];
    std::memset(entries, 0x5A, sizeof(entries));
    EXPECT_EQ(EnumDevices(c.id, entries, &size), 0);
    EXPECT_EQ(size, kEntry);
    size = kEntry - 1;
    // One byte too few is an error and not a size query, and nothing may be written to the
    // entries.
    EXPECT_EQ(EnumDevices(c.id, entries, &size), 5);
    EXPECT_EQ(entries[0].type, 0x5A5A5A5A);
    size = kEntry;
    ASSERT_EQ(EnumDevices(c.id, entries, &size), 0);
    // The listed type is 1 for each of these ids, so the entry does not repeat the id it was
    // listed under.
    EXPECT_EQ(entries[0].type, 1);
    EXPECT_STREQ(entries[0].description, c.description);
    EXPECT_EQ(entries[0].description[63], 0);
    EXPECT_EQ(entries[0].path[0], 0);
    EXPECT_EQ(entries[0].path[263], 0);
    EXPECT_EQ(entries[1].type, 0x5A5A5A5A);  // one entry only
  }
}

TEST_F(ScannerRegistry, UnknownIdsAndMissingSize) {
  for (int id : {0, 2, 239, 256, 7141, -1}) {
    SCOPED_TRACE(id);
    int size = 1234;
    EXPECT_EQ(EnumDevices(id, nullptr, &size), 2);
    // An unknown id leaves the caller's size as it was.
    EXPECT_EQ(size, 1234);
  }
  EXPECT_EQ(EnumDevices(7140, nullptr, nullptr), 2);
  EXPECT_EQ(EnumDevices(241, nullptr, nullptr), 2);
}

TEST_F(ScannerRegistry, DeviceIdsGoToTheirInstance) {
  int size = 0;
  // 241 is a known id, so the answer is 3 for a missing instance and not the 2 of an unknown id.
  EXPECT_EQ(EnumDevices(241, nullptr, &size), 3);  // no instances yet
  ASSERT_EQ(CreateInstances(&site), 0);
  EXPECT_EQ(EnumDevices(241, nullptr, &size), 0);
  EXPECT_EQ(size, kEntry);
  ScannerDeviceEntry entry;
  std::memset(&entry, 0x5A, sizeof(entry));
  ASSERT_EQ(EnumDevices(241, &entry, &size), 0);
  EXPECT_EQ(entry.type, 241);
  EXPECT_EQ(entry.description[0], 0);
  EXPECT_EQ(entry.path[263], 0);
}

TEST_F(ScannerRegistry, OnlyTheThreeDeviceInstancesAreMade) {
  EXPECT_EQ(CreateInstances(nullptr), 2);
  EXPECT_EQ(InstanceOf(240), nullptr);
  ASSERT_EQ(CreateInstances(&site), 0);
  // An instance is expected exactly for 240, 241 and 242. The ids from 243 to 255 stay empty
  // although the registry knows them.
  for (int id = 240; id <= 255; ++id) EXPECT_EQ(InstanceOf(id) != nullptr, id <= 242) << id;
  WqScanner_BaseScanner* first = InstanceOf(240);
  ASSERT_EQ(CreateInstances(&site), 0);
  EXPECT_EQ(InstanceOf(240), first);  // filled slots stay
  EXPECT_EQ(DeleteInstances(), 0);
  EXPECT_EQ(InstanceOf(240), nullptr);
}

TEST_F(ScannerRegistry, FrameworkScannersAreMadeOpenedAndDeleted) {
  // 0x80001BE4 is 7140 (0x1BE4) with the top bit set, and that bit turns the Type1 scanner into
  // the network scanner. As an int the value is negative.
  for (int type : {7140, static_cast<int>(0x80001BE4u)}) {
    SCOPED_TRACE(type);
    const ScannerDeviceEntry entry = Entry(type);
    WqScanner_BaseScanner* scanner = nullptr;
    ASSERT_EQ(OpenScannerForEntry(&entry, &scanner), 0);
    ASSERT_NE(scanner, nullptr);
    if (type == 7140) {
      EXPECT_NE(dynamic_cast<WqScanner_Type1*>(scanner), nullptr);
    } else {
      EXPECT_NE(dynamic_cast<WqScanner_NetworkScanner*>(scanner), nullptr);
    }
    EXPECT_EQ(CloseAndRelease(&scanner), 0);
    EXPECT_EQ(scanner, nullptr);
  }
}

TEST_F(ScannerRegistry, FileScannerComesFromItsModule) {
  // The entry listed for 7140 names type 1: opening it makes a file scanner.
  ScannerDeviceEntry entry;
  int size = kEntry;
  ASSERT_EQ(EnumDevices(7140, &entry, &size), 0);
  // A marker address that is never dereferenced. It shows that a failed open leaves the caller's
  // pointer alone instead of clearing it.
  WqScanner_BaseScanner* scanner = reinterpret_cast<WqScanner_BaseScanner*>(0x1);
  EXPECT_EQ(OpenScannerForEntry(&entry, &scanner), 2);  // no module registered
  EXPECT_EQ(scanner, reinterpret_cast<WqScanner_BaseScanner*>(0x1));

  SetFileScannerFactory(&MakeFileScanner);
  g_fileScannerOpenResult = 20;
  EXPECT_EQ(OpenScannerForEntry(&entry, &scanner), 20);  // not handed out, deleted
  EXPECT_EQ(scanner, reinterpret_cast<WqScanner_BaseScanner*>(0x1));
  g_fileScannerOpenResult = 0;
  scanner = nullptr;
  ASSERT_EQ(OpenScannerForEntry(&entry, &scanner), 0);
  EXPECT_NE(dynamic_cast<FakeFileScanner*>(scanner), nullptr);
  // The failed open and the successful one each made a scanner. The first attempt made none
  // because no factory was set.
  EXPECT_EQ(g_fileScannersMade, 2);
  EXPECT_EQ(CloseAndRelease(&scanner), 4);
  EXPECT_EQ(scanner, nullptr);
}

TEST_F(ScannerRegistry, RefusedEntries) {
  WqScanner_BaseScanner* scanner = nullptr;
  ScannerDeviceEntry entry = Entry(2);
  // Type 2 is unknown and gives 2, whereas 243 and 240 are known ids that have no instance in this
  // test and give 3.
  EXPECT_EQ(OpenScannerForEntry(&entry, &scanner), 2);
  entry.type = 243;  // a custom id without an instance
  EXPECT_EQ(OpenScannerForEntry(&entry, &scanner), 3);
  entry.type = 240;
  EXPECT_EQ(OpenScannerForEntry(&entry, &scanner), 3);
  EXPECT_EQ(OpenScannerForEntry(nullptr, &scanner), 2);
  EXPECT_EQ(OpenScannerForEntry(&entry, nullptr), 2);
  EXPECT_EQ(scanner, nullptr);
  EXPECT_EQ(CloseAndRelease(&scanner), 2);
  EXPECT_EQ(CloseAndRelease(nullptr), 2);
}

TEST_F(ScannerRegistry, NetworkInstanceIsKeptForTheNextSession) {
  devicesim::SimulatorOptions options;
  options.type = devicesim::DeviceType::kNetwork;
  devicesim::DeviceSimulator device(options);
  site.devices["127.0.0.5"] = &device;
  // The entry for 241 has an empty path, so the address has to come from this stored value, and it
  // must match the key the device is registered under.
  site.networkValues["IPAddress"] = "127.0.0.5";
  ASSERT_EQ(CreateInstances(&site), 0);
  const ScannerDeviceEntry entry = Entry(241);
  // The second round shows that closing leaves the instance fit to be opened again.
  for (int session = 0; session < 2; ++session) {
    SCOPED_TRACE(session);
    WqScanner_BaseScanner* scanner = nullptr;
    ASSERT_EQ(OpenScannerForEntry(&entry, &scanner), 0);
    EXPECT_EQ(scanner, InstanceOf(241));
    EXPECT_EQ(CloseAndRelease(&scanner), 0);
    // Unlike a scanner made for one session, a registry instance leaves the caller's pointer set
    // after release, because the registry still owns it.
    EXPECT_EQ(scanner, InstanceOf(241));
    EXPECT_EQ(site.channelsOpen, 0);
  }
  EXPECT_TRUE(device.Violations().empty());
}

TEST_F(ScannerRegistry, FailedOpenKeepsTheInstance) {
  ASSERT_EQ(CreateInstances(&site), 0);
  WqScanner_BaseScanner* const instance = InstanceOf(240);
  ScannerDeviceEntry entry = Entry(240);
  // No simulated device is registered under this path, so the transport's open fails and the
  // scanner reports 7.
  std::strcpy(entry.path, "\\\\?\\nothing-there");
  WqScanner_BaseScanner* scanner = nullptr;
  EXPECT_EQ(OpenScannerForEntry(&entry, &scanner), 7);
  EXPECT_EQ(scanner, nullptr);
  EXPECT_EQ(InstanceOf(240), instance);
}

}  // namespace

// Opening: the device list of each type, the network connection with its exchange and
// its search by MAC address, the queries, and the models without a device path.
#include "tests/native/device/scanner_rig.h"

namespace {

using devicesim::Command;
using devicesim::Fault;
using devtest::Rig;
using tanzelot::ScannerDeviceEntry;
using tanzelot::StillImageDevice;

// Bytes that EnumDevices counts for one device; the sizes it reports are multiples of this.
constexpr int kEntry = 332;

// Device lists ----------------------------------------------------------------------

class DeviceList : public testing::Test {
 protected:
  DeviceList() {
    // Two of the six match type 240: the first and the third, which differs in letter case. The
    // fourth belongs to type 242. The fifth has a trailing space and must not match, so the whole
    // description counts, and the last is a description of 80 characters.
    rig.site.stillImage = {
        {"NORVEL TASCOMI ts7310MF Scanner", "\\\\?\\usb#a"},
        {"Some Other Scanner", "\\\\?\\usb#b"},
        {"norvel tascomi TS7310MF SCANNER", std::string(300, 'p')},
        {"NORVEL TASCOMI corvan X10 Scanner", "\\\\?\\usb#d"},
        {"NORVEL TASCOMI ts7310MF Scanner ", "\\\\?\\usb#e"},
        {std::string(80, 'd'), "\\\\?\\usb#f"},
    };
  }
  Rig rig;
};

TEST_F(DeviceList, MatchesTheDescriptionsOfTheType) {
  int size = -1;
  // A null list asks for the size needed; the second call, with that same size, fills the list.
  ASSERT_EQ(rig.scanner.EnumDevices(240, nullptr, &size), 0);
  ASSERT_EQ(size, 2 * kEntry);
  ScannerDeviceEntry entries[3];
  // The fill pattern makes an untouched entry recognisable: the third one must still hold it after
  // two devices are written.
  std::memset(entries, 0x5A, sizeof(entries));
  ASSERT_EQ(rig.scanner.EnumDevices(240, entries, &size), 0);
  EXPECT_EQ(entries[0].type, 240);
  EXPECT_STREQ(entries[0].description, "NORVEL TASCOMI ts7310MF Scanner");
  EXPECT_STREQ(entries[0].path, "\\\\?\\usb#a");
  EXPECT_STREQ(entries[1].description, "norvel tascomi TS7310MF SCANNER");
  // The path of 300 characters keeps 263, which leaves room for the terminator in the field of
  // 264.
  EXPECT_EQ(std::string(entries[1].path), std::string(263, 'p'));  // cut to the field
  EXPECT_EQ(entries[2].type, 0x5A5A5A5A);

  size = kEntry;
  ASSERT_EQ(rig.scanner.EnumDevices(242, entries, &size), 0);
  EXPECT_EQ(entries[0].type, 242);
  EXPECT_STREQ(entries[0].path, "\\\\?\\usb#d");
}

TEST_F(DeviceList, SizeMismatchIsCorrected) {
  ScannerDeviceEntry entries[2];
  std::memset(entries, 0x5A, sizeof(entries));
  // One entry too few, one too many and none at all: the size must be exact, so a larger one is
  // refused too. In each case it is set to 2 * 332 = 664, ready for a second call.
  for (int given : {kEntry, 3 * kEntry, 0}) {
    int size = given;
    EXPECT_EQ(rig.scanner.EnumDevices(240, entries, &size), 5) << given;
    EXPECT_EQ(size, 2 * kEntry);
  }
  // A refused call writes no entry. This matters for the size of three entries, which is more than
  // the array here holds.
  EXPECT_EQ(entries[0].type, 0x5A5A5A5A);
  EXPECT_EQ(rig.scanner.EnumDevices(240, entries, nullptr), 2);
}

TEST_F(DeviceList, FailuresAndOtherTypes) {
  int size = 77;
  // 239 and 243 lie just outside the known types 240 to 242. The size keeps its 77 through the
  // failures that follow, so an error never looks like a needed size.
  EXPECT_EQ(rig.scanner.EnumDevices(239, nullptr, &size), 2);
  EXPECT_EQ(rig.scanner.EnumDevices(243, nullptr, &size), 2);
  EXPECT_EQ(size, 77);
  // Cutting the list to two and dropping the first leaves one scanner of another name, so the list
  // is not empty but nothing matches.
  rig.site.stillImage.resize(2);
  rig.site.stillImage.erase(rig.site.stillImage.begin());
  EXPECT_EQ(rig.scanner.EnumDevices(240, nullptr, &size), 6);
  // A failure of the system's device list is passed on with its own code, here 2 and then 1, and
  // is not turned into the 6 of an empty result.
  rig.site.listResult = 2;
  EXPECT_EQ(rig.scanner.EnumDevices(240, nullptr, &size), 2);
  rig.site.listResult = 1;
  EXPECT_EQ(rig.scanner.EnumDevices(242, nullptr, &size), 1);
  EXPECT_EQ(size, 77);
  // The network device is one entry without a description or path.
  ScannerDeviceEntry entry;
  // Filled beforehand so that the empty description and path below prove that terminators were
  // written.
  std::memset(&entry, 0x5A, sizeof(entry));
  size = kEntry;
  ASSERT_EQ(rig.scanner.EnumDevices(241, &entry, &size), 0);
  EXPECT_EQ(entry.type, 241);
  EXPECT_EQ(entry.description[0], 0);
  EXPECT_EQ(entry.path[0], 0);
}

// The models without a device path: nothing is listed, opened, searched or guessed.
TEST(ModelsWithoutDevicePath, ReportNoDevice) {
  for (int model : {1, 2}) {
    for (int type : {240, 241, 242}) {
      SCOPED_TRACE(testing::Message() << "model " << model << " type " << type);
      Rig rig(type);
      rig.site.model.index = model;
      // The site offers USB scanners and a stored MAC address, so the result 6 comes from the
      // model and not from a lack of devices.
      rig.site.stillImage = {{"NORVEL TASCOMI ts7310MF Scanner", devtest::kUsbPath},
                             {"VANTRO Kestra 8215MFP WIA", devtest::kUsbPath}};
      rig.site.networkValues["MACAddr"] = "00:11:22:33:44:55";
      int size = -1;
      EXPECT_EQ(rig.scanner.EnumDevices(type, nullptr, &size), 6);
      EXPECT_EQ(size, -1);
      EXPECT_EQ(rig.Open(), 6);
      EXPECT_EQ(rig.site.transportsMade, 0);
      EXPECT_TRUE(rig.site.searchFilters.empty());
      EXPECT_TRUE(rig.device.Trace().empty());
      // Closing after an open that failed is no error.
      EXPECT_EQ(rig.scanner.CloseScanner(), 0);
    }
  }
}

// Opening over USB -------------------------------------------------------------------

TEST(DeviceOpenUsb, Failures) {
  struct Case {
    const char* name;
    int type;
    Command command;
    Fault fault;
    int result;
  } const kCases[] = {
      {"cover open", 240, Command::kStatusBlock, Fault::kCoverOpen, 17},
      {"status block missing", 240, Command::kStatusBlock, Fault::kSilence, 14},
      {"busy before the status block", 242, Command::kStatus, Fault::kBusy, 22},
      {"jam", 240, Command::kStatus, Fault::kJam, 0},  // the busy check lets a jam pass
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.type);
    // The 1 puts the fault on the first such command of the opening.
    rig.Script(c.command, c.fault, 1);
    EXPECT_EQ(rig.Open(), c.result);
    // An opening that fails after the channel was made must close it again.
    EXPECT_EQ(rig.site.channelsOpen, c.result == 0 ? 1 : 0);
  }
  Rig rig(240);
  // The same jam on the second status command does fail the opening: the first is the busy check,
  // which lets it pass, the second is the full status query.
  rig.Script(Command::kStatus, Fault::kJam, 2);
  EXPECT_EQ(rig.Open(), 10);  // the status query after the block
  EXPECT_EQ(rig.site.channelsOpen, 0);

  Rig missing(240);
  // With no device behind the path the opening gives 7. An unknown type or a null entry is a wrong
  // parameter and gives 2.
  missing.site.devices.clear();
  EXPECT_EQ(missing.Open(), 7);
  ScannerDeviceEntry bad = missing.Entry();
  bad.type = 7;
  EXPECT_EQ(missing.scanner.OpenScanner(&bad), 2);
  EXPECT_EQ(missing.scanner.OpenScanner(nullptr), 2);
}

// The older devices send ten status bytes; their cover bits are in byte 4 only, and the
// eleventh byte is never looked at.
TEST(DeviceOpenUsb, OlderDeviceReadsTenStatusBytes) {
  Rig rig(242);
  ASSERT_EQ(rig.Open(), 0);
  int32_t answer = 0;
  // No paper was loaded, so the feeder answer is 0; with paper it would be -1.
  EXPECT_EQ(rig.scanner.Query(25, 0, &answer, 4), 0);
  EXPECT_EQ(answer, 0);
  rig.ExpectCleanWire();
}

TEST(DeviceOpenUsb, AnEntryPathWithoutTerminatorIsCutToItsField) {
  Rig rig(240);
  ScannerDeviceEntry entry = rig.Entry();
  // Fills the whole field and leaves no terminator. The path must end at the field's 264 bytes and
  // not run on into whatever lies behind them.
  std::memset(entry.path, 'q', sizeof(entry.path));
  EXPECT_EQ(rig.scanner.OpenScanner(&entry), 7);
  // The attempt is recorded although it fails, which lets the test see the exact path used.
  ASSERT_EQ(rig.site.opened.size(), 1u);
  EXPECT_EQ(rig.site.opened[0], std::string(264, 'q'));
}

// Opening over the network ---------------------------------------------------------------

TEST(DeviceOpenNetwork, ExchangeFailures) {
  // The results tell the stages apart: a busy greeting gives 16, another bad or missing greeting
  // 14, a wrong acceptance 29 and a silent one 14. An acceptance that arrives in pieces must still
  // be put together and succeed.
  struct Case {
    const char* name;
    Command command;
    Fault fault;
    uint32_t value;
    int result;
  } const kCases[] = {
      {"greeting busy", Command::kGreeting, Fault::kBusy, 0, 16},
      {"greeting other value", Command::kGreeting, Fault::kStatusValue, 2, 14},
      {"greeting silent", Command::kGreeting, Fault::kSilence, 0, 14},
      {"greeting short", Command::kGreeting, Fault::kShortReply, 2, 14},
      {"greeting garbage", Command::kGreeting, Fault::kGarbage, 0, 14},
      {"acceptance garbage", Command::kHello, Fault::kGarbage, 0, 29},
      {"acceptance refusing", Command::kHello, Fault::kStatusValue, 1, 29},
      {"acceptance silent", Command::kHello, Fault::kSilence, 0, 14},
      {"acceptance split", Command::kHello, Fault::kSplitReply, 1, 0},
      {"disconnect after the greeting", Command::kGreeting, Fault::kDisconnect, 3, 14},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Rig rig(241);
    rig.Script(c.command, c.fault, 1, c.value);
    EXPECT_EQ(rig.Open(), c.result);
    // A failed open leaves no connection behind and no address changed.
    EXPECT_EQ(rig.site.channelsOpen, c.result == 0 ? 1 : 0);
    EXPECT_TRUE(rig.site.writtenAddresses.empty());
    EXPECT_TRUE(rig.site.searchFilters.empty());
  }
}

TEST(DeviceOpenNetwork, SecondClientIsTurnedAway) {
  Rig rig(241);
  // Must be attached before the opening and live until the end of the test, since the device
  // serves one client at a time.
  devicesim::NetworkClient other(rig.device);  // another host holds the device
  EXPECT_EQ(rig.Open(), 16);
  EXPECT_EQ(rig.site.channelsOpen, 0);
}

TEST(DeviceOpenNetwork, NoStoredAddress) {
  Rig rig(241);
  rig.site.networkValues.clear();
  // Without an address the opening stops before a transport is made, and it does not fall back to
  // a search.
  EXPECT_EQ(rig.Open(), 1);
  EXPECT_EQ(rig.site.transportsMade, 0);
  EXPECT_TRUE(rig.site.searchFilters.empty());
}

TEST(DeviceOpenNetwork, SearchForTheStoredMacAddress) {
  // MAC addresses must match in full but in any letter case. The address of the first match is
  // written back before it is known to answer, so "found but not answering" ends with 7 and a
  // changed address. When the search itself fails, its list is ignored even though it holds a
  // match.
  struct Case {
    const char* name;
    const char* mac;  // null: no stored MAC address
    int searchResult;
    std::vector<tanzelot::FoundNetworkDevice> found;
    int result;
    const char* written;  // address written back, or null
  } const kCases[] = {
      {"found again", "00:1b:2c:3d:4e:5f", 0,
       {{"127.0.0.7", "AA:BB:CC:DD:EE:FF"}, {devtest::kDeviceAddress, "00:1B:2C:3D:4E:5F"}}, 0,
       devtest::kDeviceAddress},
      {"first match wins", "00:1B:2C:3D:4E:5F", 0,
       {{devtest::kDeviceAddress, "00:1b:2c:3d:4e:5f"}, {"127.0.0.7", "00:1B:2C:3D:4E:5F"}}, 0,
       devtest::kDeviceAddress},
      {"found but not answering", "00:1B:2C:3D:4E:5F", 0, {{"127.0.0.7", "00:1B:2C:3D:4E:5F"}}, 7, "127.0.0.7"},
      {"other devices only", "00:1B:2C:3D:4E:5F", 0, {{"127.0.0.7", "00:1B:2C:3D:4E:50"}}, 7, nullptr},
      {"a prefix is no match", "00:1B:2C", 0, {{devtest::kDeviceAddress, "00:1B:2C:3D:4E:5F"}}, 7, nullptr},
      {"nothing found", "00:1B:2C:3D:4E:5F", 0, {}, 7, nullptr},
      {"search failed", "00:1B:2C:3D:4E:5F", -1, {{devtest::kDeviceAddress, "00:1B:2C:3D:4E:5F"}}, 7, nullptr},
      {"no MAC address", nullptr, 0, {{devtest::kDeviceAddress, ""}}, 7, nullptr},
      {"empty MAC address", "", 0, {{devtest::kDeviceAddress, ""}}, 7, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Rig rig(241);
    // No device answers at this address, which forces the opening on to the search.
    rig.site.networkValues["IPAddress"] = "127.0.0.99";  // the device moved
    if (c.mac) rig.site.networkValues["MACAddr"] = c.mac;
    rig.site.searchResult = c.searchResult;
    rig.site.found = c.found;
    EXPECT_EQ(rig.Open(), c.result);
    if (c.written) {
      EXPECT_EQ(rig.site.writtenAddresses, std::vector<std::string>{c.written});
    } else {
      // Without a match the stored address must stay, so that a device that comes back there is
      // still found.
      EXPECT_TRUE(rig.site.writtenAddresses.empty());
      EXPECT_EQ(rig.site.networkValues["IPAddress"], "127.0.0.99");
    }
    if (c.mac && c.mac[0]) {
      EXPECT_EQ(rig.site.searchFilters, std::vector<std::string>{"1.3.6.1.4.1.54321.2.7310"});
    } else {
      EXPECT_TRUE(rig.site.searchFilters.empty());
    }
    EXPECT_EQ(rig.site.channelsOpen, c.result == 0 ? 1 : 0);
    rig.ExpectCleanWire();
  }
}

TEST(DeviceOpenNetwork, GoodbyeOnCloseAndAFreshConnectionNextTime) {
  Rig rig(241);
  // The second round can succeed only if closing really freed the device; a client still attached
  // would make it answer busy.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(rig.Open(), 0);
    EXPECT_TRUE(rig.device.NetworkClientAttached());
    EXPECT_EQ(rig.scanner.CloseScanner(), 0);
    EXPECT_FALSE(rig.device.NetworkClientAttached());
  }
  EXPECT_EQ(rig.site.opened, (std::vector<std::string>{devtest::kDeviceAddress, devtest::kDeviceAddress}));
  rig.ExpectCleanWire();
}

TEST(DeviceOpenNetwork, LostConnectionMakesCloseAskTheStatus) {
  Rig rig(241);
  ASSERT_EQ(rig.Open(), 0);
  // The opening has already sent status commands, so Next gives the number of the coming one and
  // the fault strikes the query below.
  rig.Script(Command::kStatus, Fault::kSilence, rig.Next(Command::kStatus));
  EXPECT_EQ(rig.scanner.Query(5, 0, nullptr, 0), 14);  // the read failed: the link is gone
  EXPECT_EQ(rig.scanner.CloseScanner(), 14);          // no goodbye could go out
}

// Queries ----------------------------------------------------------------------------------

TEST(DeviceQueries, Answers) {
  struct Case {
    int type;
    int code;
    int32_t answer;
  } const kCases[] = {
      {240, 2, 5}, {240, 20, 1}, {240, 21, 1}, {240, 22, 0}, {240, 23, 1}, {240, 25, 0},
      {240, 27, 0}, {240, 28, 1}, {241, 27, 0}, {241, 28, 1}, {242, 27, 1}, {242, 28, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.type << " query " << c.code);
    Rig rig(c.type);
    ASSERT_EQ(rig.Open(), 0);
    // The answer goes into the middle element; its neighbours show a write outside the four bytes
    // allowed.
    int32_t buffer[3] = {0x5A5A5A5A, 0x5A5A5A5A, 0x5A5A5A5A};
    EXPECT_EQ(rig.scanner.Query(c.code, 0, &buffer[1], 4), 0);
    EXPECT_EQ(buffer[1], c.answer);
    EXPECT_EQ(buffer[0], 0x5A5A5A5A);
    EXPECT_EQ(buffer[2], 0x5A5A5A5A);
  }
}

TEST(DeviceQueries, PaperInTheFeeder) {
  for (int type : {240, 241, 242}) {
    SCOPED_TRACE(type);
    Rig rig(type, 3);
    ASSERT_EQ(rig.Open(), 0);
    int32_t answer = 0x5A;
    EXPECT_EQ(rig.scanner.Query(25, 0, &answer, 4), 0);
    EXPECT_EQ(answer, -1);
    // From here the cover is reported open in the next status block, with paper still in the
    // feeder.
    rig.Script(Command::kStatusBlock, Fault::kCoverOpen, rig.Next(Command::kStatusBlock));
    answer = 0x5A;
    if (type == 242) {
      // The older device's cover bits (byte 4) are a page condition, not a feeder answer.
      EXPECT_EQ(rig.scanner.Query(25, 0, &answer, 4), 0);
      EXPECT_EQ(answer, -1);
    } else {
      EXPECT_EQ(rig.scanner.Query(25, 0, &answer, 4), 17);
      // A failed feeder query resets the answer to 0, so the earlier -1 cannot be mistaken for
      // paper.
      EXPECT_EQ(answer, 0);
    }
  }
}

TEST(DeviceQueries, DeviceNotAnswering) {
  Rig rig(240);
  ASSERT_EQ(rig.Open(), 0);
  // The silence has to last for both status queries below, not just one.
  rig.Script(Command::kStatus, Fault::kSilence, rig.Next(Command::kStatus), 0, 0, 0);
  int32_t answer = 0;
  EXPECT_EQ(rig.scanner.Query(2, 0, &answer, 4), 14);
  // Query 2 fills in its answer even when it fails: 4 for a device that does not answer, against 5
  // for one that does.
  EXPECT_EQ(answer, 4);
  EXPECT_EQ(rig.scanner.Query(5, 0, nullptr, 0), 14);
  // A status block cut short counts as no answer; the feeder state is not taken from the part that
  // arrived.
  rig.Script(Command::kStatusBlock, Fault::kShortReply, rig.Next(Command::kStatusBlock), 3);
  EXPECT_EQ(rig.scanner.Query(25, 0, &answer, 4), 14);
  EXPECT_EQ(answer, 0);
}

TEST(DeviceQueries, BusyDevice) {
  Rig rig(240);
  ASSERT_EQ(rig.Open(), 0);
  rig.Script(Command::kStatus, Fault::kBusy, rig.Next(Command::kStatus), 0, 0, 0);
  int32_t answer = 0;
  EXPECT_EQ(rig.scanner.Query(2, 0, &answer, 4), 16);
  // A busy device did answer, so query 2 reports 5 as for a ready one, and the busy state shows in
  // the result 16.
  EXPECT_EQ(answer, 5);
  EXPECT_EQ(rig.scanner.Query(5, 0, nullptr, 0), 16);
  // Taken after the earlier queries so that the trace holds just what the stop query sends.
  const size_t mark = rig.Mark();
  EXPECT_EQ(rig.scanner.Query(29, 0, nullptr, 0), 22);  // stop is not sent to a busy device
  EXPECT_EQ(rig.Since(mark), "status");
}

// Answers go only into buffers that can hold them; nothing is sent for a refused query.
TEST(DeviceQueries, SmallOrMissingBuffers) {
  Rig rig(240);
  ASSERT_EQ(rig.Open(), 0);
  const size_t mark = rig.Mark();
  for (int code : {2, 20, 21, 22, 23, 25, 27, 28}) {
    SCOPED_TRACE(code);
    uint8_t buffer[8];
    std::memset(buffer, 0x5A, sizeof(buffer));
    // Three bytes are one too few for an answer. The offset leaves pattern bytes on both sides, so
    // a write before, inside or behind the buffer would show.
    EXPECT_EQ(rig.scanner.Query(code, 0, buffer + 2, 3), 2);
    EXPECT_EQ(rig.scanner.Query(code, 0, nullptr, 4), 2);
    for (uint8_t b : buffer) EXPECT_EQ(b, 0x5A);
  }
  EXPECT_EQ(rig.Since(mark), "");
  // A code without an answer needs no buffer and succeeds.
  EXPECT_EQ(rig.scanner.Query(99, 0, nullptr, 0), 0);
  EXPECT_EQ(rig.scanner.SetString(3, 0, "C:\\wq_filescan.tif", 0), 0);
}

TEST(DeviceQueries, WithoutAConnection) {
  Rig rig(240);
  int32_t answer = 0;
  // The scanner was never opened. Query 2 depends on the device and fails with its answer set to
  // 4, while query 21 is answered without it.
  EXPECT_EQ(rig.scanner.Query(2, 0, &answer, 4), 14);
  EXPECT_EQ(answer, 4);
  EXPECT_EQ(rig.scanner.Query(21, 0, &answer, 4), 0);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(rig.scanner.CloseScanner(), 0);
}

TEST(DeviceDefaults, ThroughTheScanner) {
  Rig rig(240);
  tanzelot::ScanParameters p;
  tanzelot::SetDefaultScanParameters(&p);
  // No opening is needed for the defaults. An unknown preset, here 7, and a null target are both
  // refused with 2.
  EXPECT_EQ(rig.scanner.GetDefaultParameters(&p, 1), 0);
  EXPECT_EQ(p.scanWidth, 1275);
  EXPECT_EQ(rig.scanner.GetDefaultParameters(&p, 7), 2);
  EXPECT_EQ(rig.scanner.GetDefaultParameters(nullptr, 0), 2);
}

}  // namespace

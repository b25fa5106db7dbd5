// The utility's model table: every item of every model on 32-bit, 64-bit and unknown
// processors, each written into a buffer of its own width between guard bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>


#include "scanner/tanzelot/engine/app/app_strings.h"
#include "scanner/tanzzurovo/setip/address_file.h"
#include "scanner/tanzzurovo/app/model_info.h"
#include "scanner/tanzzurovo/setip/device_search.h"
#include "tests/native/tanzzurovo/stand_in_string_table.h"

namespace tanzzurovo {
namespace {

constexpr char kPf[] = "C:\\Program Files";
constexpr char kPfX86[] = "C:\\Program Files (x86)";

class FakeEnvironment : public ModelInfoEnvironment {
 public:
  explicit FakeEnvironment(uint16_t arch) : arch_(arch) {}
  uint16_t ProcessorArchitecture() const override { return arch_; }
  std::string ProgramFilesFolder(bool x86) const override { return x86 ? pfX86 : pf; }
  std::string LookUpString(const char* key) const override {
    auto it = strings.find(key);
    return it == strings.end() ? std::string() : it->second;
  }

  std::string pf = kPf;
  std::string pfX86 = kPfX86;
  std::map<std::string, std::string> strings = {{"STR_S_DEVNAME_7310MF", "tessaline 7310MF"},
                                                {"STR_S_DEVNAME_7315MF", "tessaline 7315MF"},
                                                {"STR_S_DEVNAME_CX30", "corvan X30"}};

 private:
  uint16_t arch_;
};

constexpr size_t kGuard = 16;
constexpr unsigned char kGuardByte = 0xA5;
constexpr unsigned char kPoison = 0x5A;

// A buffer of `width` bytes between guards; the buffer starts poisoned, so a text
// that was never written cannot pass.
struct GuardedBuffer {
  explicit GuardedBuffer(size_t size) : width(size), bytes(kGuard + size + kGuard, kGuardByte) {
    std::memset(data(), kPoison, size);
  }
  char* data() { return reinterpret_cast<char*>(bytes.data() + kGuard); }
  bool GuardsIntact() const {
    for (size_t i = 0; i < kGuard; ++i) {
      if (bytes[i] != kGuardByte || bytes[kGuard + width + i] != kGuardByte) return false;
    }
    return true;
  }
  bool Untouched() const {
    for (size_t i = 0; i < width; ++i) {
      if (bytes[kGuard + i] != kPoison) return false;
    }
    return true;
  }
  size_t width;
  std::vector<unsigned char> bytes;
};

// nullptr: the item writes nothing.
struct Case {
  int model;
  int item;
  int result;  // on a known architecture
  const char* text32;
  const char* text64;
};

#define INSTALL(pf, folder) pf "\\NORVEL TASCOMI\\" folder "\\Scanner"
#define PF32 "C:\\Program Files"
#define PF64 "C:\\Program Files (x86)"

const Case kCases[] = {
    // model 0
    {0, 1, 0, "NORVEL_TASCOMI_TS7310MF_Network_Scanner", "NORVEL_TASCOMI_TS7310MF_Network_Scanner"},
    {0, 2, 0, "1.3.6.1.4.1.54321.2.7310", "1.3.6.1.4.1.54321.2.7310"},
    {0, 3, 0, "NORVEL TASCOMI ts7310MF Network Scanner", "NORVEL TASCOMI ts7310MF Network Scanner"},
    {0, 4, 0, "Software\\NORVEL TASCOMI\\NORVEL TASCOMI tessaline 7310MF Scanner\\ZurOvo",
     "Software\\NORVEL TASCOMI\\NORVEL TASCOMI tessaline 7310MF Scanner\\ZurOvo"},
    {0, 5, 0, "tessaline 7310MF", "tessaline 7310MF"},
    {0, 6, 0, "T7310RES.dll", "T7310RS6.dll"},
    {0, 7, 0, "T7310STR.tbl", "T7310STR.tbl"},
    {0, 8, 0, INSTALL(PF32, "tessaline 7310MF") "\\T7310NHP.chm", INSTALL(PF64, "tessaline 7310MF") "\\T7310NHP.chm"},
    {0, 9, 0, INSTALL(PF32, "tessaline 7310MF") "\\Network\\T7310N32.inf",
     INSTALL(PF64, "tessaline 7310MF") "\\Network\\T7310N64.inf"},
    {0, 10, 0, "tessaline 7310MF", "tessaline 7310MF"},
    {0, 11, 0, INSTALL(PF32, "tessaline 7310MF") "\\ZurOvo.dat", INSTALL(PF64, "tessaline 7310MF") "\\ZurOvo.dat"},
    {0, 12, 0, INSTALL(PF32, "tessaline 7310MF"), INSTALL(PF64, "tessaline 7310MF")},
    // model 1: no expected object id; the product folder lacks its final F
    {1, 1, 0, "NORVEL_TASCOMI_TS7315MF_Network_Scanner", "NORVEL_TASCOMI_TS7315MF_Network_Scanner"},
    {1, 2, 0, nullptr, nullptr},
    {1, 3, 0, "NORVEL TASCOMI ts7315MF Network Scanner", "NORVEL TASCOMI ts7315MF Network Scanner"},
    {1, 4, 0, "Software\\NORVEL TASCOMI\\NORVEL TASCOMI tessaline 7315MF Scanner\\ZurOvo",
     "Software\\NORVEL TASCOMI\\NORVEL TASCOMI tessaline 7315MF Scanner\\ZurOvo"},
    {1, 5, 0, "tessaline 7315M", "tessaline 7315M"},
    {1, 6, 0, "T7315RES.dll", "T7315RS6.dll"},
    {1, 7, 0, "T7315STR.tbl", "T7315STR.tbl"},
    {1, 8, 0, INSTALL(PF32, "tessaline 7315M") "\\T7315NHP.chm", INSTALL(PF64, "tessaline 7315M") "\\T7315NHP.chm"},
    {1, 9, 0, INSTALL(PF32, "tessaline 7315M") "\\Network\\T7315N32.inf",
     INSTALL(PF64, "tessaline 7315M") "\\Network\\T7315N64.inf"},
    {1, 10, 0, "tessaline 7315MF", "tessaline 7315MF"},
    {1, 11, 0, INSTALL(PF32, "tessaline 7315M") "\\ZurOvo.dat", INSTALL(PF64, "tessaline 7315M") "\\ZurOvo.dat"},
    {1, 12, 0, INSTALL(PF32, "tessaline 7315M"), INSTALL(PF64, "tessaline 7315M")},
    // model 2
    {2, 1, 0, "NORVEL_TASCOMI_CVX30_Network_Scanner", "NORVEL_TASCOMI_CVX30_Network_Scanner"},
    {2, 2, 0, nullptr, nullptr},
    {2, 3, 0, "NORVEL TASCOMI corvan X30 Network Scanner", "NORVEL TASCOMI corvan X30 Network Scanner"},
    {2, 4, 0, "Software\\NORVEL TASCOMI\\NORVEL TASCOMI corvan X30 Scanner\\ZurOvo",
     "Software\\NORVEL TASCOMI\\NORVEL TASCOMI corvan X30 Scanner\\ZurOvo"},
    {2, 5, 0, "corvan X30", "corvan X30"},
    {2, 6, 0, "CVX30RES.dll", "CVX30RS6.dll"},
    {2, 7, 0, "CVX30STR.tbl", "CVX30STR.tbl"},
    {2, 8, 0, INSTALL(PF32, "corvan X30") "\\CVX30NHP.chm", INSTALL(PF64, "corvan X30") "\\CVX30NHP.chm"},
    {2, 9, 0, INSTALL(PF32, "corvan X30") "\\Network\\CVX30N32.inf",
     INSTALL(PF64, "corvan X30") "\\Network\\CVX30N64.inf"},
    {2, 10, 0, "corvan X30", "corvan X30"},
    {2, 11, 0, INSTALL(PF32, "corvan X30") "\\ZurOvo.dat", INSTALL(PF64, "corvan X30") "\\ZurOvo.dat"},
    {2, 12, 0, INSTALL(PF32, "corvan X30"), INSTALL(PF64, "corvan X30")},
    // no model (-1, as DetectModel gives it, and 3): names write nothing, the key and the
    // device name are empty, the paths lack their model parts
    {-1, 1, 2, nullptr, nullptr},
    {-1, 2, 0, nullptr, nullptr},
    {-1, 3, 0, nullptr, nullptr},
    {-1, 4, 0, "", ""},
    {-1, 5, 0, nullptr, nullptr},
    {-1, 6, 0, nullptr, nullptr},
    {-1, 7, 0, nullptr, nullptr},
    {-1, 8, 0, INSTALL(PF32, "") "\\", INSTALL(PF64, "") "\\"},
    {-1, 9, 0, INSTALL(PF32, "") "\\Network\\", INSTALL(PF64, "") "\\Network\\"},
    {-1, 10, 0, "", ""},
    {-1, 11, 0, INSTALL(PF32, "") "\\ZurOvo.dat", INSTALL(PF64, "") "\\ZurOvo.dat"},
    {-1, 12, 0, INSTALL(PF32, ""), INSTALL(PF64, "")},
    {3, 1, 2, nullptr, nullptr},
    {3, 6, 0, nullptr, nullptr},
    {3, 4, 0, "", ""},
    // unknown items write nothing
    {0, 13, 2, nullptr, nullptr},
    {0, -1, 2, nullptr, nullptr},
    {0, 1000, 2, nullptr, nullptr},
};

struct Arch {
  uint16_t id;
  bool is64;
  const char* name;
};
const Arch kArchs[] = {{cpuarch::kX86, false, "x86"},
                       {cpuarch::kAmd64, true, "amd64"},
                       {cpuarch::kIa64, true, "ia64"},
                       {cpuarch::kUnknown, false, "unknown"}};

TEST(ModelInfo, EveryTextItemOfEveryModelOnEveryArchitecture) {
  for (const Arch& arch : kArchs) {
    const FakeEnvironment environment(arch.id);
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(arch.name) + " model " + std::to_string(c.model) + " item " + std::to_string(c.item));
      const size_t width = ModelInfoWidth(c.item);
      GuardedBuffer buffer(width == 0 ? 260 : width);
      const int result = GetModelInfo(c.model, c.item, environment, buffer.data(), buffer.width);
      const bool unknownItem = width == 0;
      // An unknown processor fails every item, which is still filled as for 32 bits.
      EXPECT_EQ(result, arch.id == cpuarch::kUnknown && !unknownItem ? 2 : c.result);
      EXPECT_TRUE(buffer.GuardsIntact());
      const char* expected = arch.is64 ? c.text64 : c.text32;
      if (expected == nullptr) {
        EXPECT_TRUE(buffer.Untouched()) << "wrote \"" << std::string(buffer.data(), strnlen(buffer.data(), width)) << "\"";
      } else {
        EXPECT_STREQ(buffer.data(), expected);
      }
    }
  }
}

TEST(ModelInfo, WidthsOfTheItems) {
  const size_t kWidths[] = {4, 64, 128, 64, 260, 32, 32, 32, 260, 260, 32, 260, 260};
  for (int item = 0; item <= modelitem::kLast; ++item) EXPECT_EQ(ModelInfoWidth(item), kWidths[item]) << item;
  EXPECT_EQ(ModelInfoWidth(13), 0u);
  EXPECT_EQ(ModelInfoWidth(-1), 0u);
}

TEST(ModelInfo, ProtocolSetOfEachModel) {
  struct ProtocolCase {
    int model;
    int32_t set;
    int result;
  } const kProtocolCases[] = {{0, 4, 0}, {1, 8, 0}, {2, 8, 0}, {-1, -1, 2}, {3, -1, 2}};
  for (const Arch& arch : kArchs) {
    const FakeEnvironment environment(arch.id);
    for (const ProtocolCase& c : kProtocolCases) {
      SCOPED_TRACE(std::string(arch.name) + " model " + std::to_string(c.model));
      GuardedBuffer buffer(sizeof(int32_t));
      const int result = GetModelInfo(c.model, modelitem::kProtocolSet, environment, buffer.data(), buffer.width);
      EXPECT_EQ(result, arch.id == cpuarch::kUnknown ? 2 : c.result);
      int32_t set = 0;
      std::memcpy(&set, buffer.data(), sizeof(set));
      EXPECT_EQ(set, c.set);
      EXPECT_TRUE(buffer.GuardsIntact());
      EXPECT_EQ(GetModelProtocolSet(c.model, environment), c.set);
    }
  }
}

TEST(ModelInfo, ProtocolSetNeedsRoomForItsInt) {
  const FakeEnvironment environment(cpuarch::kAmd64);
  GuardedBuffer buffer(3);
  EXPECT_EQ(GetModelInfo(0, modelitem::kProtocolSet, environment, buffer.data(), buffer.width), 2);
  EXPECT_TRUE(buffer.Untouched());
  EXPECT_TRUE(buffer.GuardsIntact());
  EXPECT_EQ(GetModelInfo(0, modelitem::kHardwareId, environment, nullptr, 64), 2);
  EXPECT_EQ(GetModelInfo(0, modelitem::kHardwareId, environment, buffer.data(), 0), 2);
  EXPECT_TRUE(buffer.Untouched());
}

// Longer values are cut to the item's width, or to a smaller buffer of the caller.
TEST(ModelInfo, LongValuesAreCutToTheBuffer) {
  FakeEnvironment environment(cpuarch::kAmd64);
  environment.pfX86 = "C:\\" + std::string(300, 'p');
  environment.strings["STR_S_DEVNAME_7310MF"] = std::string(40, 'n');
  struct CutCase {
    int item;
    size_t size;  // the caller's buffer
    size_t length;
  } const kCutCases[] = {
      {modelitem::kInstallFolder, 260, 259}, {modelitem::kAddressFile, 400, 259}, {modelitem::kInfFile, 260, 259},
      {modelitem::kDeviceName, 32, 31},      {modelitem::kDeviceName, 100, 31},   {modelitem::kHardwareId, 10, 9},
      {modelitem::kSnmpObjectId, 5, 4},      {modelitem::kDeviceDescription, 1, 0},
  };
  for (const CutCase& c : kCutCases) {
    SCOPED_TRACE("item " + std::to_string(c.item) + " size " + std::to_string(c.size));
    GuardedBuffer buffer(c.size);
    EXPECT_EQ(GetModelInfo(0, c.item, environment, buffer.data(), c.size), 0);
    EXPECT_TRUE(buffer.GuardsIntact());
    EXPECT_EQ(strnlen(buffer.data(), c.size), c.length);
  }
}

TEST(ModelInfo, AsText) {
  const FakeEnvironment environment(cpuarch::kAmd64);
  EXPECT_EQ(GetModelInfoText(0, modelitem::kResourceLibrary, environment), "T7310RS6.dll");
  EXPECT_EQ(GetModelInfoText(1, modelitem::kSnmpObjectId, environment), "");
  EXPECT_EQ(GetModelInfoText(0, modelitem::kProtocolSet, environment), "");
  EXPECT_EQ(GetModelInfoText(0, 13, environment), "");
}

// The data source and the utility must name the same key and search for the same
// object id, or the data source would not find what the utility recorded.
TEST(ModelInfo, AgreesWithTheDataSourcesStrings) {
  const FakeEnvironment environment(cpuarch::kAmd64);
  for (int model = 0; model < 3; ++model) {
    SCOPED_TRACE(model);
    char fromSource[260] = "";
    ASSERT_EQ(tanzelot::BuildAppString(tanzelot::appstr::kNetworkSetupKey, model, {}, fromSource, sizeof(fromSource)), 0);
    EXPECT_EQ(GetModelInfoText(model, modelitem::kNetworkSetupKey, environment), fromSource);
    char objectId[260] = "";
    ASSERT_EQ(tanzelot::BuildAppString(tanzelot::appstr::kSnmpObjectId, model, {}, objectId, sizeof(objectId)), 0);
    EXPECT_EQ(GetModelInfoText(model, modelitem::kSnmpObjectId, environment), objectId);
  }
}

// The data source starts the utility from a folder named by the string table's device
// name; the utility's install folder (its address file, INF and help) is named by the
// product folder. For model 0 they must be one folder.
TEST(ModelInfo, DataSourceStartsTheUtilityFromTheInstallFolder) {
  FakeEnvironment environment(cpuarch::kAmd64);
  const std::string deviceName = StandInTableText("STR_S_DEVNAME_7310MF");
  ASSERT_FALSE(deviceName.empty()) << TANZ_STRING_TABLE_FILE;
  environment.strings["STR_S_DEVNAME_7310MF"] = deviceName;

  // The 32-bit data source's Program Files folder is the x86 one on a 64-bit system.
  tanzelot::AppStringSources sources;
  sources.programFilesDir = kPfX86;
  sources.deviceName = deviceName;
  char utility[260] = "";
  ASSERT_EQ(tanzelot::BuildAppString(tanzelot::appstr::kSetupUtilityPath, 0, sources, utility, sizeof(utility)), 0);
  EXPECT_EQ(FolderOf(utility), GetModelInfoText(0, modelitem::kInstallFolder, environment) + "\\");
  EXPECT_EQ(GetModelInfoText(0, modelitem::kDeviceName, environment), GetModelInfoText(0, modelitem::kProductFolder, environment));
}

// The search filter comes from item 2. Models 1 and 2 have no object id configured: the
// filter is empty, which no device that names itself matches, so their list stays empty
// and the user types the address (other devices on the network, printers or routers,
// must not be offered as the scanner).
TEST(ModelInfo, SearchFilterOfEachModel) {
  const FakeEnvironment environment(cpuarch::kAmd64);
  auto answering = [](const char* ip, const char* objectId) {
    SnmpDeviceRecord record = tanzelot::EmptySnmpDeviceRecord();
    std::strncpy(record.ip, ip, sizeof(record.ip) - 1);
    std::strncpy(record.sysObjectId, objectId, sizeof(record.sysObjectId) - 1);
    std::strncpy(record.sysDescr, "a network device", sizeof(record.sysDescr) - 1);
    return record;
  };
  char objectIdOfModel0[260] = "";
  ASSERT_EQ(tanzelot::BuildAppString(tanzelot::appstr::kSnmpObjectId, 0, {}, objectIdOfModel0, sizeof(objectIdOfModel0)), 0);
  const std::vector<SnmpDeviceRecord> network = {answering("127.0.0.2", objectIdOfModel0),
                                                 answering("127.0.0.3", "1.3.6.1.4.1.999.1")};
  // What the discovery hands back: the answers that match the filter.
  const DiscoverFunction discover = [&](std::vector<SnmpDeviceRecord>* result, const char* filter) {
    result->clear();
    for (const SnmpDeviceRecord& record : network) {
      if (tanzelot::RecordMatchesFilter(record, filter)) result->push_back(record);
    }
    return 0;
  };
  struct SearchCase {
    int model;
    size_t listed;
  } const kSearchCases[] = {{0, 1}, {1, 0}, {2, 0}};
  for (const SearchCase& c : kSearchCases) {
    SCOPED_TRACE(c.model);
    const std::string filter = GetModelInfoText(c.model, modelitem::kSnmpObjectId, environment);
    EXPECT_EQ(filter.empty(), c.model != 0);
    std::vector<SnmpDeviceRecord> devices;
    const DeviceSearchResult result = SearchDevices(2, filter.c_str(), discover, &devices);
    ASSERT_EQ(devices.size(), c.listed);
    if (c.listed != 0) {
      EXPECT_STREQ(devices[0].ip, "127.0.0.2");
    }
    EXPECT_EQ(result.selectedIndex, c.listed != 0 ? 0 : -1);
  }
}

}  // namespace
}  // namespace tanzzurovo

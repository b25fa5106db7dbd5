// The dialog's network search over a scripted discovery: passes merged by address,
// sorted by address, the filter handed through.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scanner/tanzzurovo/setip/device_search.h"

namespace tanzzurovo {
namespace {

SnmpDeviceRecord Device(const char* ip, const char* mac, const char* descr = "scanner") {
  SnmpDeviceRecord record = tanzelot::EmptySnmpDeviceRecord();
  tanzelot::SetRecordText(record.ip, tanzelot::ByteSpan(reinterpret_cast<const uint8_t*>(ip), std::strlen(ip)));
  tanzelot::SetRecordText(record.mac, tanzelot::ByteSpan(reinterpret_cast<const uint8_t*>(mac), std::strlen(mac)));
  tanzelot::SetRecordText(record.sysDescr,
                          tanzelot::ByteSpan(reinterpret_cast<const uint8_t*>(descr), std::strlen(descr)));
  return record;
}

// Answers pass n with passes[n] (nothing after the last) and records its calls.
struct ScriptedDiscovery {
  std::vector<std::vector<SnmpDeviceRecord>> passes;
  std::vector<int> results;  // per pass; 0 when not given
  std::vector<std::string> filters;

  DiscoverFunction Function() {
    return [this](std::vector<SnmpDeviceRecord>* result, const char* filter) {
      const size_t pass = filters.size();
      filters.push_back(filter == nullptr ? "(null)" : filter);
      // The real discovery clears the array it is given; a stale entry must not count.
      result->assign(1, Device("10.9.9.9", "stale"));
      result->clear();
      if (pass < passes.size()) *result = passes[pass];
      return pass < results.size() ? results[pass] : 0;
    };
  }
};

std::vector<std::string> Ips(const std::vector<SnmpDeviceRecord>& devices) {
  std::vector<std::string> ips;
  for (const SnmpDeviceRecord& d : devices) ips.emplace_back(d.ip);
  return ips;
}

TEST(DeviceSearch, TwoPassesKeepEveryDeviceOnceSortedByAddress) {
  ScriptedDiscovery discovery;
  discovery.passes = {{Device("127.0.0.9", "00:00:00:00:00:09"), Device("127.0.0.10", "00:00:00:00:00:10"),
                       Device("127.0.0.3", "first pass only")},
                      {Device("127.0.0.10", "second answer"), Device("127.0.0.9", "00:00:00:00:00:09"),
                       Device("127.0.0.100", "second pass only")}};
  std::vector<SnmpDeviceRecord> devices = {Device("127.0.0.77", "from an earlier search")};
  const DeviceSearchResult result = SearchDevices(2, "1.3.6.1.4.1.54321.2.7310", discovery.Function(), &devices);

  EXPECT_EQ(Ips(devices), (std::vector<std::string>{"127.0.0.3", "127.0.0.9", "127.0.0.10", "127.0.0.100"}));
  // The first answer of an address is the one kept; one from the first pass only stays.
  EXPECT_STREQ(devices[0].mac, "first pass only");
  EXPECT_STREQ(devices[2].mac, "00:00:00:00:00:10");
  EXPECT_EQ(result.selectedIndex, 0);
  EXPECT_EQ(result.lastDiscoveryResult, 0);
  EXPECT_EQ(discovery.filters, (std::vector<std::string>{"1.3.6.1.4.1.54321.2.7310", "1.3.6.1.4.1.54321.2.7310"}));
}

TEST(DeviceSearch, OnePassLeavesTheSecondPassUnasked) {
  ScriptedDiscovery discovery;
  discovery.passes = {{Device("127.0.0.2", "a")}, {Device("127.0.0.1", "b")}};
  std::vector<SnmpDeviceRecord> devices;
  SearchDevices(1, "", discovery.Function(), &devices);
  EXPECT_EQ(Ips(devices), std::vector<std::string>{"127.0.0.2"});
  EXPECT_EQ(discovery.filters.size(), 1u);
}

TEST(DeviceSearch, NothingFoundEmptiesTheListAndSelectsNothing) {
  ScriptedDiscovery discovery;
  discovery.results = {0, -1};
  std::vector<SnmpDeviceRecord> devices = {Device("127.0.0.5", "old")};
  const DeviceSearchResult result = SearchDevices(2, "", discovery.Function(), &devices);
  EXPECT_TRUE(devices.empty());
  EXPECT_EQ(result.selectedIndex, -1);
  EXPECT_EQ(result.lastDiscoveryResult, -1);
}

// The whole 32-byte field is compared: the same text with different bytes behind its
// terminator counts as another device, and the sort keeps the order they came in.
TEST(DeviceSearch, MergesByTheWholeAddressField) {
  SnmpDeviceRecord a = Device("127.0.0.4", "a");
  SnmpDeviceRecord b = Device("127.0.0.4", "b");
  b.ip[31] = 'x';
  ScriptedDiscovery discovery;
  discovery.passes = {{a}, {b, a}};
  std::vector<SnmpDeviceRecord> devices;
  SearchDevices(2, "", discovery.Function(), &devices);
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_STREQ(devices[0].mac, "a");
  EXPECT_STREQ(devices[1].mac, "b");
}

// A strict order: each pair is asked both ways.
TEST(DeviceSearch, CompareDeviceByIPOrdersAddressesByTheirNumbers) {
  struct Case {
    const char* lower;
    const char* higher;
  } const kCases[] = {
      // by number, not by text
      {"127.0.0.9", "127.0.0.10"},
      {"192.168.0.9", "192.168.0.10"},
      {"127.0.0.10", "127.0.0.100"},
      {"9.255.255.255", "10.0.0.0"},
      {"127.0.1.0", "127.1.0.0"},
      {"127.0.0.2", "127.0.0.255"},
      // texts that are no dotted address come after every address, by their bytes
      {"255.255.255.255", ""},
      {"127.0.0.1", "127.0.0"},
      {"127.0.0.1", "127.0.0.256"},
      {"127.0.0.256", "127.0.0.3x"},
      {"", "1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.lower) + " < " + c.higher);
    EXPECT_TRUE(CompareDeviceByIP(Device(c.lower, ""), Device(c.higher, "")));
    EXPECT_FALSE(CompareDeviceByIP(Device(c.higher, ""), Device(c.lower, "")));
  }
  for (const char* same : {"127.0.0.9", "", "not an address"}) {
    SCOPED_TRACE(same);
    EXPECT_FALSE(CompareDeviceByIP(Device(same, ""), Device(same, "")));
  }
}

}  // namespace
}  // namespace tanzzurovo

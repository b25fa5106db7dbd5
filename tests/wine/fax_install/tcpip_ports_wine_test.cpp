// Port names read from a real registry key (under HKEY_CURRENT_USER, so the machine's
// own port list stays untouched), and the wizard's new port found from two readings.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fax/install/core/new_port.h"
#include "fax/install/win/tcpip_ports_win.h"

namespace faxinstall {
namespace {

// Creates port subkeys under a scratch registry key, lists them with ReadPortNamesUnder and
// compares the result with the names created, or hands two such lists to PortMadeByWizard. The
// fixture deletes the key before and after each test, so a reading holds just the ports that the
// running test added. The first reading must be taken before the new port is added, since the port
// is found as the difference between the two.
constexpr char kTestKey[] = "Software\\TanzTests\\fax_install_ports";

class TcpIpPortsTest : public testing::Test {
 protected:
  void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey); }
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey); }

  static void AddPort(const std::string& name) {
    HKEY key = nullptr;
    const std::string path = std::string(kTestKey) + "\\" + name;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS)
        << name;
    RegCloseKey(key);
  }

  // Registry enumeration promises no order, so both sides are sorted before they are compared.
  static std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(TcpIpPortsTest, AMissingKeyHasNoPorts) {
  EXPECT_TRUE(ReadPortNamesUnder(HKEY_CURRENT_USER, kTestKey).empty());
}

TEST_F(TcpIpPortsTest, ReadsLongNamesWhole) {
  // The two long names first differ in their 64th character, so a reader that cut names at 63
  // would return the same name twice.
  const std::string shared62(62, 'P');
  const std::vector<std::string> names = {"IP_127.0.0.40", shared62 + "_a", shared62 + "_b",
                                          std::string(200, 'L')};
  for (const std::string& name : names) AddPort(name);
  EXPECT_EQ(Sorted(ReadPortNamesUnder(HKEY_CURRENT_USER, kTestKey)), Sorted(names));
}

// 1000 ports exist; the wizard's port is the 1001st and still found.
TEST_F(TcpIpPortsTest, FindsTheNewPortBeyondTheListedThousand) {
  for (int i = 0; i < 1000; ++i) {
    ASSERT_NO_FATAL_FAILURE(AddPort("IP_10.0." + std::to_string(i / 250) + "." +
                                    std::to_string(i % 250 + 1)));
  }
  const std::vector<std::string> before = ReadPortNamesUnder(HKEY_CURRENT_USER, kTestKey);
  ASSERT_EQ(before.size(), 1000u);
  AddPort("IP_127.0.0.41");
  const std::vector<std::string> after = ReadPortNamesUnder(HKEY_CURRENT_USER, kTestKey);
  EXPECT_EQ(PortMadeByWizard(true, before, after), "IP_127.0.0.41");
  EXPECT_EQ(PortMadeByWizard(true, after, after), std::nullopt);
}

}  // namespace
}  // namespace faxinstall

// The IP address dialog's search over real Windows Sockets, answered by simulated
// agents on loopback addresses that share the loopback broadcast: the first model's
// scanners are listed in address order with their MAC text, and the chosen one is
// recorded as found. A real net-snmp agent is listed, without a MAC text, only when it
// claims the model's object identifier.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/win/socket_startup.h"
#include "scanner/tanzelot/engine/snmp/snmp_discovery_seams.h"
#include "scanner/tanzzurovo/app/model_info.h"
#include "scanner/tanzzurovo/dialog_ids.h"
#include "scanner/tanzzurovo/setip/discovery_pass_win.h"
#include "scanner/tanzzurovo/setip/set_ip_dlg_win.h"
#include "testbed/snmp/loopback_address_win.h"
#include "testbed/snmp/net_snmp_agent_win.h"
#include "testbed/snmp/responder_process_win.h"
#include "tests/wine/tanzzurovo/dialogs/utility_dialog_fixture.h"

namespace tanzzurovo_test {
namespace {

using snmp_testbed::ReplyKind;
using snmp_testbed::ResponderOptions;
using snmp_testbed::ResponderProcess;
using snmp_testbed::ResponderScript;
using snmp_testbed::NetSnmpAgent;
using testbed::UiDriver;
using testbed::UiThreadWatch;

// Shared by the simulated scanners and by the net-snmp case that must be listed.
constexpr char kFirstModelOid[] = "1.3.6.1.4.1.54321.2.7310";

ResponderScript Agent(const char* oid, std::vector<uint8_t> mac) {
  ResponderScript script;
  script.device.sysDescr = "tessaline 7310MF";
  script.device.sysObjectId = oid;
  script.device.physAddress = std::move(mac);
  script.replies = {ReplyKind::kResponse};
  return script;
}

// The address column of the device list, row by row.
std::vector<std::string> AddressColumn(HWND list) {
  std::vector<std::string> rows;
  const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    char text[64] = "";
    LVITEMA item{};
    // Subitem 1 is the second column; subitem 0 would be the row's own label.
    item.iSubItem = 1;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    rows.push_back(text);
  }
  return rows;
}

class SetIpDialogSearch : public UtilityDialogTest {
 protected:
  // The order matters: Winsock must be up before a free port is looked for, and the port must be
  // known before it goes into the search's destination. That destination is the loopback
  // broadcast, so one query can reach several agents.
  void SetUp() override {
    UtilityDialogTest::SetUp();
    ASSERT_TRUE(sockets_.Start());
    port_ = snmp_testbed::PickFreeUdpPort({127, 0, 0, 1});
    ASSERT_NE(port_, 0);
    tanzzurovo::SetDiscoveryPassForTests(nullptr);  // the real search
    tanzelot::SetSnmpDiscoveryDestination({{127, 255, 255, 255}, port_});
    // The first model: the only one with a search filter.
    TheTestApp().SetModel(0);
    TheTestApp().MakeTitles();
    firstModelKey_ = TheTestApp().ModelText(tanzzurovo::modelitem::kNetworkSetupKey);
    firstModelFile_ = TheTestApp().ModelText(tanzzurovo::modelitem::kAddressFile);
  }
  // The model and the search destination are set outside the fixture and would carry over into
  // later tests, so both are put back here. googletest calls TearDown even after a fatal failure
  // in SetUp; the loop then simply finds no responders.
  void TearDown() override {
    TheTestApp().SetModel(2);
    TheTestApp().MakeTitles();
    tanzelot::ResetSnmpDiscoveryDestination();
    for (auto& responder : responders_) EXPECT_EQ(responder->Stop(), "");
    UtilityDialogTest::TearDown();
  }
  // Each agent listens on the same broadcast address and port and differs only in its reply
  // address, which is what the device list shows. Failures here are not fatal, so a caller has to
  // check HasFailure before going on.
  void AddAgent(const tanzelot::Ipv4Bytes& reply, const ResponderScript& script) {
    ResponderOptions options;
    options.listenAddress = {127, 255, 255, 255};
    options.port = port_;
    options.replyAddress = reply;
    options.script = script;
    // Stored before it is started, so that TearDown stops it whatever Start returns.
    responders_.push_back(std::make_unique<ResponderProcess>());
    EXPECT_EQ(responders_.back()->Start(options), "");
  }

  // Declared before the responders and therefore destroyed after them.
  tanz::SocketStartup sockets_;
  uint16_t port_ = 0;
  std::vector<std::unique_ptr<ResponderProcess>> responders_;
  std::string firstModelKey_;
  std::string firstModelFile_;
};

TEST_F(SetIpDialogSearch, ListsTheModelsScannersAndRecordsTheChosenOne) {
  AddAgent({127, 0, 0, 61}, Agent(kFirstModelOid, {0x00, 0x80, 0x92, 0x00, 0x00, 0x61}));
  AddAgent({127, 0, 0, 9}, Agent(kFirstModelOid, {0x00, 0x80, 0x92, 0x00, 0x00, 0x09}));
  AddAgent({127, 0, 0, 62}, Agent("1.3.6.1.4.1.99999.1", {0x00, 0x80, 0x92, 0x00, 0x00, 0x62}));
  ASSERT_FALSE(HasFailure());
  // Clears earlier records, so that the values read at the end can only come from this run.
  RegDeleteKeyA(HKEY_CURRENT_USER, firstModelKey_.c_str());

  tanzzurovo::CSetIPDlg dialog(TheTestApp());
  std::vector<std::string> rows;
  const INT_PTR result = RunModal(dialog, [&](UiDriver& user, UiThreadWatch&) {
    HWND list = user.Control(tanzzurovo::kIdDeviceList);
    rows = AddressColumn(list);
    user.SavePicture("SetIpDialogSearch", "list_with_devices");
    LVITEMA second{};
    // The mask names the state bits to change; bits outside it are ignored. Row numbers start at
    // 0, so the 1 in the message below picks the second row, 127.0.0.61.
    second.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    second.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&second));
    user.Click(tanzzurovo::kIdOk);
  });
  EXPECT_EQ(rows, (std::vector<std::string>{"127.0.0.9", "127.0.0.61"}));
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(ReadValue(firstModelKey_, "IPAddress").text, "127.0.0.61");
  // The six bytes given to the agent, as two-digit hex joined by colons.
  EXPECT_EQ(ReadValue(firstModelKey_, "MACAddr").text, "00:80:92:00:00:61");
  EXPECT_EQ(ReadValue(firstModelKey_, "IPDlgRet").number, 1u);
  EXPECT_EQ(ReadFileBytes(firstModelFile_), "127.0.0.61\r\n00:80:92:00:00:61\r\n");
  DeleteFileA(firstModelFile_.c_str());
}

// snmpd answers for the loopback interface (ifIndex 1), which has no physical address;
// its own sysObjectID is net-snmp's, which the model's search filter refuses.
struct NetSnmpCase {
  // Also the test's suffix and the picture's name; googletest takes only letters, digits and
  // underscores in such a suffix.
  const char* name;
  const char* sysObjectId;
  bool listed;
};

const NetSnmpCase kNetSnmpCases[] = {
    {"claimingTheModelsObjectId", kFirstModelOid, true},
    {"withNetSnmpsOwnObjectId", "1.3.6.1.4.1.8072.3.2.10", false},
};

class SetIpDialogNetSnmp : public SetIpDialogSearch, public ::testing::WithParamInterface<NetSnmpCase> {};

// Both cases run the same agent at the same address and differ only in the object identifier it
// claims, so that alone decides whether it is listed.
TEST_P(SetIpDialogNetSnmp, ListedWithAnEmptyMacOnlyUnderTheModelsObjectId) {
  const NetSnmpCase& c = GetParam();
  ASSERT_NE(NetSnmpAgent::FindSnmpd(), "") << "snmpd (net-snmp) is not installed; tools/install-packages.sh installs it";
  NetSnmpAgent agent;
  ASSERT_EQ(agent.Start({{127, 0, 0, 64}, port_, "tamber", "tessaline 7310MF agent", c.sysObjectId}), "");
  // snmpd listens on its own address only, not on the loopback broadcast.
  tanzelot::SetSnmpDiscoveryDestination({{127, 0, 0, 64}, port_});
  // Without this, an address left by an earlier run would break the unlisted case, which expects
  // no IPAddress value.
  RegDeleteKeyA(HKEY_CURRENT_USER, firstModelKey_.c_str());

  tanzzurovo::CSetIPDlg dialog(TheTestApp());
  std::vector<std::string> rows;
  bool okEnabled = false;
  const INT_PTR result = RunModal(dialog, [&](UiDriver& user, UiThreadWatch&) {
    rows = AddressColumn(user.Control(tanzzurovo::kIdDeviceList));
    okEnabled = IsWindowEnabled(user.Control(tanzzurovo::kIdOk)) != FALSE;
    user.SavePicture("SetIpDialogNetSnmp", c.name);
    // With no device listed OK is expected to be disabled, and a click on it would not end the
    // modal loop; Cancel closes the dialog instead.
    user.Click(okEnabled ? tanzzurovo::kIdOk : tanzzurovo::kIdCancel);
  });
  // Stopped ahead of the branch, so its result is checked in both cases, including the one that
  // returns early.
  EXPECT_EQ(agent.Stop(), "");
  if (!c.listed) {
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(ReadValue(firstModelKey_, "IPAddress").present);
    RegDeleteKeyA(HKEY_CURRENT_USER, firstModelKey_.c_str());
    return;
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"127.0.0.64"}));
  EXPECT_TRUE(okEnabled);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(ReadValue(firstModelKey_, "IPAddress").text, "127.0.0.64");
  const RegValue mac = ReadValue(firstModelKey_, "MACAddr");
  // Presence and type are checked apart from the text: the value has to be written as an empty
  // string, not left out.
  EXPECT_TRUE(mac.present);
  EXPECT_EQ(mac.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(mac.text, "");
  // The missing MAC text still takes its line, so the file keeps two line ends: one after the
  // address and one for the empty line.
  EXPECT_EQ(ReadFileBytes(firstModelFile_), "127.0.0.64\r\n\r\n");
  DeleteFileA(firstModelFile_.c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, firstModelKey_.c_str());
}

// Runs the test once per table row, named after the row's first field.
INSTANTIATE_TEST_SUITE_P(Cases, SetIpDialogNetSnmp, ::testing::ValuesIn(kNetSnmpCases),
                         [](const ::testing::TestParamInfo<NetSnmpCase>& param) { return param.param.name; });

}  // namespace
}  // namespace tanzzurovo_test

// The IP address dialog worked as a user would: choices from the list and typed
// addresses recorded for the data source (values, types, the address file), refused
// addresses, Cancel, Escape and the close box, a key that refuses writes, the list's
// selection lost again, the second search of Update, and the protocol box.
#include <windows.h>
#include <commctrl.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>

#include "scanner/tanzzurovo/dialog_ids.h"
#include "scanner/tanzzurovo/setip/address_records.h"
#include "scanner/tanzzurovo/setip/set_ip_dlg_win.h"
#include "tests/wine/tanzzurovo/dialogs/utility_dialog_fixture.h"

namespace tanzzurovo_test {
namespace {

using namespace tanzzurovo;
using testbed::UiDriver;
using testbed::UiThreadWatch;

constexpr char kMacA[] = "00:80:92:AB:CD:01";
constexpr char kMacB[] = "00:80:92:AB:CD:02";

std::string ListText(UiDriver& user, int row, int column) {
  char text[128] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  SendMessageA(user.Control(kIdDeviceList), LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

int ListRows(UiDriver& user) { return static_cast<int>(SendMessageA(user.Control(kIdDeviceList), LVM_GETITEMCOUNT, 0, 0)); }

void SetRowSelected(UiDriver& user, int row, bool selected) {
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = selected ? (LVIS_SELECTED | LVIS_FOCUSED) : 0;
  SendMessageA(user.Control(kIdDeviceList), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void ChooseInputMode(UiDriver& user) { user.Click(kIdRadioInput); }

// What a user does before pressing OK, and what the records must then say.
struct OkCase {
  const char* name;
  bool inputMode;
  int protocol;         // input mode: item data of the protocol box
  const char* typed;    // input mode
  int row;              // list mode: the row clicked (-1 none)
  const char* address;  // stored "IPAddress"; null: refused, nothing stored
  const char* mac;      // stored "MACAddr"
};

const OkCase kOkCases[] = {
    // chosen from the list: the device's own address and MAC text
    {"firstRowAsFound", false, 0, "", 0, "127.0.0.9", kMacB},
    {"secondRowClicked", false, 0, "", 1, "127.0.0.10", kMacA},
    // typed: stored as the data source reads it, with an empty MAC text
    {"typedIpv4", true, 0, "127.0.0.5", -1, "127.0.0.5", ""},
    {"typedIpv4LeadingZeros", true, 0, "127.000.000.010", -1, "127.0.0.10", ""},
    {"typedIpv6UpperCase", true, 1, "FE80:0:0:0:0:0:0:1", -1, "fe80:0:0:0:0:0:0:1", ""},
    {"typedIpv6OnePair", true, 1, "fe80::1:2:3:4:5", -1, "fe80::1:2:3:4:5", ""},
    // refused: the warning, nothing stored, the dialog stays open
    {"ipv4LeadingDot", true, 0, ".1.2.3", -1, nullptr, nullptr},
    {"ipv4NumberAbove255", true, 0, "999.1.2.3", -1, nullptr, nullptr},
    {"ipv4ThreeParts", true, 0, "192.168.0", -1, nullptr, nullptr},
    {"ipv4DoubleDot", true, 0, "192..168.0.5", -1, nullptr, nullptr},
    {"ipv6FiveDigitGroup", true, 1, "fe800:0:0:0:0:0:0:1", -1, nullptr, nullptr},
    {"ipv6TwoPairs", true, 1, "1::2::3", -1, nullptr, nullptr},
    {"ipv6ShortCompressedStaysRefused", true, 1, "fe80::1", -1, nullptr, nullptr},
    {"ipv4TextAsIpv6", true, 1, "127.0.0.1", -1, nullptr, nullptr},
};

class SetIpDialogOk : public UtilityDialogTest, public ::testing::WithParamInterface<OkCase> {};

TEST_P(SetIpDialogOk, RecordsTheChoiceOrRefusesIt) {
  const OkCase& c = GetParam();
  ScriptSearch({{Device("127.0.0.10", kMacA), Device("127.0.0.9", kMacB)}});
  WriteDword(networkKey_, "IPDlgRet", 0);  // as the data source leaves it before the start
  CSetIPDlg dialog(TheTestApp());
  bool stayedOpen = false;
  std::string selectedText;
  HWND window = nullptr;
  const INT_PTR result = RunModal(dialog, [&](UiDriver& user, UiThreadWatch& watch) {
    window = user.dialog();
    if (c.inputMode) {
      ChooseInputMode(user);
      ASSERT_TRUE(user.SelectByData(kIdProtocolBox, c.protocol));
      ASSERT_TRUE(user.SetText(kIdAddressEdit, c.typed));
    } else if (c.row >= 0) {
      SetRowSelected(user, c.row, true);
    }
    user.Click(kIdOk);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    stayedOpen = user.IsOpen() && IsWindowVisible(user.dialog());
    if (stayedOpen) {
      // The refused text is selected whole, for the user to type again.
      DWORD start = 0, end = 0;
      SendMessageA(user.Control(kIdAddressEdit), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      selectedText = user.Text(kIdAddressEdit).substr(start, end - start);
      EXPECT_FALSE(ReadValue(networkKey_, "IPAddress").present);
      EXPECT_FALSE(ReadValue(networkKey_, "MACAddr").present);
      EXPECT_EQ(ReadValue(networkKey_, "IPDlgRet").number, 0u);
      EXPECT_EQ(GetFileAttributesA(addressFile_.c_str()), INVALID_FILE_ATTRIBUTES);
    }
  });

  const std::vector<RecordedBox> boxes = BoxRecorder::Instance().Boxes();
  if (c.address == nullptr) {
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, StringOfKey("STR_M_IPERR"));
    EXPECT_EQ(boxes[0].caption, TheTestApp().windowTitle());
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_TOPMOST | MB_ICONWARNING));
    EXPECT_EQ(boxes[0].owner, window);
    EXPECT_EQ(selectedText, c.typed);
    return;
  }
  EXPECT_FALSE(stayedOpen);
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(boxes.empty());
  const RegValue address = ReadValue(networkKey_, "IPAddress");
  const RegValue mac = ReadValue(networkKey_, "MACAddr");
  const RegValue answer = ReadValue(networkKey_, "IPDlgRet");
  EXPECT_EQ(address.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(address.text, c.address);
  EXPECT_EQ(mac.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(mac.text, c.mac);
  EXPECT_EQ(answer.type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(answer.number, kIpDlgRetOk);
  EXPECT_EQ(ReadFileBytes(addressFile_), std::string(c.address) + "\r\n" + c.mac + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, SetIpDialogOk, ::testing::ValuesIn(kOkCases),
                         [](const ::testing::TestParamInfo<OkCase>& param) { return param.param.name; });

// Every way of leaving without a choice records only that the user cancelled.
struct CancelCase {
  const char* name;
  void (*leave)(UiDriver& user);
};

const CancelCase kCancelCases[] = {
    {"cancelButton", [](UiDriver& user) { user.Click(kIdCancel); }},
    {"escapeKey", [](UiDriver& user) { user.SendKey(kIdDeviceList, VK_ESCAPE); }},
    {"closeBox", [](UiDriver& user) { PostMessageA(user.dialog(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
};

class SetIpDialogCancel : public UtilityDialogTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(SetIpDialogCancel, RecordsOnlyTheCancellation) {
  ScriptSearch({{Device("127.0.0.10", kMacA)}});
  WriteText(networkKey_, "IPAddress", "127.0.0.77");
  WriteText(networkKey_, "MACAddr", kMacB);
  CSetIPDlg dialog(TheTestApp());
  const INT_PTR result = RunModal(dialog, [&](UiDriver& user, UiThreadWatch&) { GetParam().leave(user); });
  EXPECT_EQ(result, IDCANCEL);
  const RegValue answer = ReadValue(networkKey_, "IPDlgRet");
  EXPECT_EQ(answer.type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(answer.number, kIpDlgRetCancel);
  EXPECT_EQ(ReadValue(networkKey_, "IPAddress").text, "127.0.0.77");
  EXPECT_EQ(ReadValue(networkKey_, "MACAddr").text, kMacB);
  EXPECT_EQ(GetFileAttributesA(addressFile_.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(BoxRecorder::Instance().Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SetIpDialogCancel, ::testing::ValuesIn(kCancelCases),
                         [](const ::testing::TestParamInfo<CancelCase>& param) { return param.param.name; });

// The data source trusts "IPDlgRet" = 1: when the key refuses the values, the user is
// told, the dialog stays open, and no 1 is recorded. The message has a text with every
// string table, also one without the utility's own key (as the device's tables are).
struct RefusedWritesCase {
  const char* name;
  std::vector<std::string> keysLeftOut;
  std::string (*expectedText)();
};

const RefusedWritesCase kRefusedWritesCases[] = {
    {"installedTable", {}, [] { return StringOfKey(kRecordFailedMessageKey); }},
    {"tableWithoutTheOwnKey", {kRecordFailedMessageKey}, [] { return StringOfKey(kUnfinishedSettingMessageKey); }},
    {"tableWithNeitherKey",
     {kRecordFailedMessageKey, kUnfinishedSettingMessageKey},
     [] { return std::string(kRecordFailedBuiltInText); }},
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const RefusedWritesCase& c, std::ostream* os) { *os << c.name; }

class SetIpDialogRefusedWrites : public UtilityDialogTest, public ::testing::WithParamInterface<RefusedWritesCase> {};

TEST_P(SetIpDialogRefusedWrites, KeyThatRefusesWritesKeepsTheDialogOpenWithoutAnAnswer) {
  const RefusedWritesCase& c = GetParam();
  ScriptSearch({{Device("127.0.0.10", kMacA)}});
  WriteDword(networkKey_, "IPDlgRet", 0);
  {
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, networkKey_.c_str(), 0, WRITE_DAC, &key), ERROR_SUCCESS);
    PSECURITY_DESCRIPTOR denyWrites = nullptr;
    // Everyone may read; nobody may set values or make subkeys.
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA("D:(D;;0x6;;;WD)(A;;KR;;;WD)", SDDL_REVISION_1,
                                                                     &denyWrites, nullptr));
    EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, denyWrites), ERROR_SUCCESS);
    LocalFree(denyWrites);
    RegCloseKey(key);
  }
  const EditedStringTable table([&c](std::string& line) {
    for (const std::string& key : c.keysLeftOut) {
      if (line.rfind(key + "=", 0) == 0) return false;
    }
    return true;
  });
  ASSERT_TRUE(table.loaded());
  for (const std::string& key : c.keysLeftOut) ASSERT_EQ(StringOfKey(key.c_str()), "") << key;
  const std::string expected = c.expectedText();
  ASSERT_FALSE(expected.empty());

  CSetIPDlg dialog(TheTestApp());
  bool stayedOpen = false;
  RunModal(dialog, [&](UiDriver& user, UiThreadWatch& watch) {
    user.Click(kIdOk);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    stayedOpen = user.IsOpen() && IsWindowVisible(user.dialog());
  });
  EXPECT_TRUE(stayedOpen);
  const std::vector<RecordedBox> boxes = BoxRecorder::Instance().Boxes();
  ASSERT_EQ(boxes.size(), 1u) << "one message, no box for a missing key";
  EXPECT_EQ(boxes[0].text, expected);
  EXPECT_EQ(boxes[0].caption, TheTestApp().windowTitle());
  EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_TOPMOST | MB_ICONERROR));
  EXPECT_NE(boxes[0].owner, nullptr);
  EXPECT_EQ(ReadValue(networkKey_, "IPDlgRet").number, 0u);
  EXPECT_FALSE(ReadValue(networkKey_, "IPAddress").present);
}

INSTANTIATE_TEST_SUITE_P(Tables, SetIpDialogRefusedWrites, ::testing::ValuesIn(kRefusedWritesCases),
                         [](const ::testing::TestParamInfo<RefusedWritesCase>& param) { return param.param.name; });

using SetIpDialog = UtilityDialogTest;

// A row chosen and then left (the selection cleared) is no choice: OK is disabled and,
// pressed anyway (Enter), refuses and records nothing.
TEST_F(SetIpDialog, SelectionLostAgainIsNoChoice) {
  ScriptSearch({{Device("127.0.0.10", kMacA), Device("127.0.0.9", kMacB)}});
  CSetIPDlg dialog(TheTestApp());
  bool okEnabledAfterLoss = true;
  bool stayedOpen = false;
  RunModal(dialog, [&](UiDriver& user, UiThreadWatch& watch) {
    SetRowSelected(user, 1, true);
    SetRowSelected(user, 1, false);
    okEnabledAfterLoss = IsWindowEnabled(user.Control(kIdOk)) != FALSE;
    PostMessageA(user.dialog(), WM_COMMAND, IDOK, 0);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    stayedOpen = user.IsOpen() && IsWindowVisible(user.dialog());
    EXPECT_FALSE(ReadValue(networkKey_, "IPAddress").present);
  });
  EXPECT_FALSE(okEnabledAfterLoss);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(dialog.selectedIndex(), -1);
  const std::vector<RecordedBox> boxes = BoxRecorder::Instance().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, StringOfKey("STR_M_IPERR"));
}

// Opening searches once; Update searches twice and keeps a device that answered only
// in the first of those passes, once, in address order.
TEST_F(SetIpDialog, UpdateSearchesTwiceAndKeepsEveryDeviceOnce) {
  ScriptSearch({{Device("127.0.0.9", kMacB)},
                {Device("127.0.0.10", kMacA), Device("127.0.0.9", kMacB)},
                {Device("127.0.0.9", kMacB)}});
  CSetIPDlg dialog(TheTestApp());
  std::vector<std::string> before, after;
  int passesAtOpen = 0;
  RunModal(dialog, [&](UiDriver& user, UiThreadWatch& watch) {
    passesAtOpen = SearchPassesRun();
    for (int row = 0; row < ListRows(user); ++row) before.push_back(ListText(user, row, 1));
    user.Click(kIdUpdateButton);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    for (int row = 0; row < ListRows(user); ++row) {
      EXPECT_EQ(ListText(user, row, 0), TheTestApp().deviceName());
      after.push_back(ListText(user, row, 1));
    }
    EXPECT_TRUE(IsWindowEnabled(user.Control(kIdOk)));
    user.SavePicture("SetIpDialog", "list_after_update");
  });
  EXPECT_EQ(passesAtOpen, 1);
  EXPECT_EQ(SearchPassesRun(), 3);
  EXPECT_EQ(before, (std::vector<std::string>{"127.0.0.9"}));
  EXPECT_EQ(after, (std::vector<std::string>{"127.0.0.9", "127.0.0.10"}));
}

// Nothing answers: OK is disabled in list mode; typing is still possible.
TEST_F(SetIpDialog, EmptyListLeavesOkDisabledUntilAnAddressIsTyped) {
  CSetIPDlg dialog(TheTestApp());
  RunModal(dialog, [&](UiDriver& user, UiThreadWatch&) {
    EXPECT_EQ(ListRows(user), 0);
    EXPECT_FALSE(IsWindowEnabled(user.Control(kIdOk)));
    EXPECT_FALSE(IsWindowEnabled(user.Control(kIdAddressEdit)));
    ChooseInputMode(user);
    EXPECT_TRUE(IsWindowEnabled(user.Control(kIdAddressEdit)));
    EXPECT_FALSE(IsWindowEnabled(user.Control(kIdDeviceList)));
    EXPECT_FALSE(IsWindowEnabled(user.Control(kIdOk)));
    user.SetText(kIdAddressEdit, "1");
    EXPECT_TRUE(IsWindowEnabled(user.Control(kIdOk)));
    user.SavePicture("SetIpDialog", "input_mode");
  });
}

// A new protocol clears the address and switches the key filter; the same one again
// changes nothing.
TEST_F(SetIpDialog, ProtocolChangeClearsTheAddressOnlyWhenItChanges) {
  CSetIPDlg dialog(TheTestApp());
  RunModal(dialog, [&](UiDriver& user, UiThreadWatch& watch) {
    ChooseInputMode(user);
    ASSERT_EQ(user.ItemCount(kIdProtocolBox), 2);
    EXPECT_EQ(user.ItemText(kIdProtocolBox, 0), StringOfKey("STR_CMB_PROTOCOL_IPV4"));
    EXPECT_EQ(user.ItemText(kIdProtocolBox, 1), StringOfKey("STR_CMB_PROTOCOL_IPV6"));
    user.SetText(kIdAddressEdit, "127.0.0.1");
    user.SelectByData(kIdProtocolBox, 0);
    EXPECT_EQ(user.Text(kIdAddressEdit), "127.0.0.1") << "the same protocol again";
    user.SelectByData(kIdProtocolBox, 1);
    EXPECT_EQ(user.Text(kIdAddressEdit), "");
    for (char c : std::string("Fe80:x")) PostMessageA(user.Control(kIdAddressEdit), WM_CHAR, static_cast<unsigned char>(c), 0);
    watch.Settle(user.Control(kIdAddressEdit), testbed::kUiStepTimeoutMs);
    EXPECT_EQ(user.Text(kIdAddressEdit), "Fe80:");
  });
}

}  // namespace
}  // namespace tanzzurovo_test

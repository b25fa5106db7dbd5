// The address edit inside the IP address dialog: Tab and Shift+Tab move the focus,
// Enter presses OK, Escape cancels; typed characters pass the protocol's filter, and
// neither byte of a double-byte character of the ANSI code page gets through.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanner/tanzzurovo/dialog_ids.h"
#include "scanner/tanzzurovo/setip/address_records.h"
#include "scanner/tanzzurovo/setip/set_ip_dlg_win.h"
#include "tests/wine/tanzzurovo/dialogs/utility_dialog_fixture.h"

namespace tanzzurovo_test {
namespace {

using namespace tanzzurovo;
using testbed::UiDriver;
using testbed::UiThreadWatch;

// Posted to the dialog by the driver, carried out on the dialog's thread by a message
// hook of the test: the Shift key's state (wParam 1 down, 0 up) as a real key press
// sets it, and one WM_CHAR byte (wParam) sent to a window (lParam) on that thread. A
// WM_CHAR posted with PostMessageA from another thread is converted to Unicode one byte
// at a time under Wine, so a lone lead byte would arrive as another character.
const UINT kSetShiftMessage = RegisterWindowMessageA("tanzzurovo_test.shift");
const UINT kCharByteMessage = RegisterWindowMessageA("tanzzurovo_test.char_byte");

LRESULT CALLBACK DialogThreadHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && msg != nullptr) {
    if (msg->message == kSetShiftMessage) {
      BYTE keys[256];
      GetKeyboardState(keys);
      keys[VK_SHIFT] = msg->wParam ? 0x80 : 0;
      keys[VK_LSHIFT] = keys[VK_SHIFT];
      SetKeyboardState(keys);
    } else if (msg->message == kCharByteMessage) {
      SendMessageA(reinterpret_cast<HWND>(msg->lParam), WM_CHAR, msg->wParam, 1);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class AddressEdit : public UtilityDialogTest {
 protected:
  void SetUp() override {
    UtilityDialogTest::SetUp();
    hook_ = SetWindowsHookExA(WH_GETMESSAGE, DialogThreadHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook_, nullptr);
  }
  void TearDown() override {
    UnhookWindowsHookEx(hook_);
    UtilityDialogTest::TearDown();
  }
  HHOOK hook_ = nullptr;
};

TEST_F(AddressEdit, TabAndShiftTabMoveTheFocusToTheNeighbours) {
  const struct Case {
    const char* name;
    bool shift;
  } kCases[] = {{"tab", false}, {"shiftTab", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CSetIPDlg dialog(TheTestApp());
    HWND expected = nullptr, focused = nullptr;
    RunModal(dialog, [&](UiDriver& user, UiThreadWatch& watch) {
      user.Click(kIdRadioInput);
      HWND edit = user.Control(kIdAddressEdit);
      expected = GetNextDlgTabItem(user.dialog(), edit, c.shift ? TRUE : FALSE);
      PostMessageA(user.dialog(), kSetShiftMessage, c.shift ? 1 : 0, 0);
      user.SendKey(kIdAddressEdit, VK_TAB);
      PostMessageA(user.dialog(), kSetShiftMessage, 0, 0);
      watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
      focused = testbed::FocusOf(user.dialog());
      EXPECT_EQ(user.Text(kIdAddressEdit), "") << "no tab character in the address";
    });
    ASSERT_NE(expected, nullptr);
    EXPECT_NE(expected, GetDlgItem(dialog.GetSafeHwnd(), kIdAddressEdit));
    EXPECT_EQ(focused, expected);
  }
}

// Enter presses the default button (OK records the typed address); Escape cancels.
TEST_F(AddressEdit, EnterPressesOkAndEscapeCancels) {
  const struct Case {
    const char* name;
    UINT key;
    INT_PTR result;
    bool addressStored;
    DWORD answer;
  } kCases[] = {
      {"Enter", VK_RETURN, IDOK, true, kIpDlgRetOk},
      {"Escape", VK_ESCAPE, IDCANCEL, false, kIpDlgRetCancel},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RegDeleteTreeA(HKEY_CURRENT_USER, networkKey_.c_str());  // each case from no records
    CSetIPDlg dialog(TheTestApp());
    const INT_PTR result = RunModal(dialog, [&](UiDriver& user, UiThreadWatch&) {
      user.Click(kIdRadioInput);
      user.SetText(kIdAddressEdit, "127.0.0.6");
      user.SendKey(kIdAddressEdit, c.key);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(ReadValue(networkKey_, "IPAddress").present, c.addressStored);
    if (c.addressStored) {
      EXPECT_EQ(ReadValue(networkKey_, "IPAddress").text, "127.0.0.6");
    }
    EXPECT_EQ(ReadValue(networkKey_, "IPDlgRet").number, c.answer);
  }
}

// Characters as WM_CHAR brings them into the edit of each protocol: bytes of the ANSI
// code page one by one, or a Unicode character that the dialog's loop hands to the
// edit as the bytes of the code page (a double-byte character as lead and trail byte).
struct TypedCase {
  const char* name;
  int protocol;
  std::vector<unsigned> characters;
  const char* inCodePage1252;
  const char* inCodePage932;
  bool unicode = false;
};

const TypedCase kTypedCases[] = {
    {"ipv4DropsLetters", 0, {'1', '9', '2', '.', 'a', '1'}, "192.1", "192.1"},
    {"ipv6TakesHexOfEitherCase", 1, {'F', 'e', '8', '0', ':', ':', '1'}, "Fe80::1", "Fe80::1"},
    {"ctrlXDropped", 1, {'1', 24}, "1", "1"},
    // 0x82 0x61: in code page 932 a lead byte and its trail byte, which looks like 'a'
    {"doubleByteCharacter", 1, {0x82, 0x61}, "a", ""},
    {"doubleByteCharacterBetweenDigits", 1, {'1', 0x82, 0x61, '2'}, "1a2", "12"},
    // U+FF22 (fullwidth B) is 0x82 0x61 in code page 932, and 'B' by best fit in 1252
    {"typedFullwidthLetter", 1, {'1', 0xFF22, '2'}, "1B2", "12", true},
};

class AddressEditTyping : public AddressEdit, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(AddressEditTyping, KeepsOnlyAddressCharacters) {
  const TypedCase& c = GetParam();
  const UINT codePage = GetACP();
  ASSERT_TRUE(codePage == 1252 || codePage == 932) << codePage;
  CSetIPDlg dialog(TheTestApp());
  std::string typed;
  RunModal(dialog, [&](UiDriver& user, UiThreadWatch& watch) {
    user.Click(kIdRadioInput);
    user.SelectByData(kIdProtocolBox, c.protocol);
    HWND edit = user.Control(kIdAddressEdit);
    for (unsigned character : c.characters) {
      if (c.unicode) {
        PostMessageW(edit, WM_CHAR, character, 1);
      } else {
        PostMessageA(user.dialog(), kCharByteMessage, character, reinterpret_cast<LPARAM>(edit));
      }
    }
    watch.Settle(edit, testbed::kUiStepTimeoutMs);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    typed = user.Text(kIdAddressEdit);
  });
  EXPECT_EQ(typed, codePage == 932 ? c.inCodePage932 : c.inCodePage1252);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddressEditTyping, ::testing::ValuesIn(kTypedCases),
                         [](const ::testing::TestParamInfo<TypedCase>& param) { return param.param.name; });

// The Japanese run of this program must really have the double-byte code page.
TEST(AddressEditCodePage, JapaneseRunUsesCodePage932) {
  char locale[64] = "";
  GetEnvironmentVariableA("LANG", locale, sizeof(locale));
  if (std::string(locale).rfind("ja_JP", 0) != 0) GTEST_SKIP() << "not the Japanese run";
  EXPECT_EQ(GetACP(), 932u);
}

}  // namespace
}  // namespace tanzzurovo_test

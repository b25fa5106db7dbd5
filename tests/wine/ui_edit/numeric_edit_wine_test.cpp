// The data source's numeric edits in a test dialog under Wine, worked by the UI driver:
// typed characters per number kind (also with ',' and with a two-character separator in
// the user's settings), Enter, Tab, Shift+Tab and Escape, the display edit that the mouse
// never reaches, and SetEditUInt without a needless change. The combo box compiled with
// this edit is checked to embed it.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/framework/dialog.h"
#include "scanner/tanzelot/ui/combo/ds_combo_box_win.h"
#include "scanner/tanzelot/ui/edit/my_edit_win.h"
#include "testbed/uidriver/modal_run_win.h"
#include "testbed/uidriver/ui_driver_win.h"
#include "tests/wine/ui_edit/edit_test_ids.h"

namespace tanzelot {
namespace {

using testbed::UiDriver;
using testbed::UiThreadWatch;

struct Notification {
  int id;
  int kind;
  bool fromTheEdit;  // lParam is the object of the edit with that id
  bool operator==(const Notification& o) const { return id == o.id && kind == o.kind && fromTheEdit == o.fromTheEdit; }
};

class EditTestDialog : public tanz::CDialog {
 public:
  EditTestDialog() : CDialog(IDD_EDIT_TEST) {
    for (int id = IDC_EDIT_KIND0; id <= IDC_DISPLAY; ++id) {
      MapCommand(id, EN_CHANGE, [this, id] { ++changes[id]; });
    }
  }

  CMyEdit edits[5];
  CMyNonActiveEdit display;
  std::vector<Notification> notifications;
  std::map<int, int> changes;  // EN_CHANGE per control
  int okPressed = 0;
  int cancelPressed = 0;

  CMyEdit& EditOfKind(int kind) { return edits[kind]; }

 protected:
  BOOL OnInitDialog() override {
    for (int kind = 0; kind < 5; ++kind) {
      edits[kind].SubclassDlgItem(IDC_EDIT_KIND0 + kind, GetSafeHwnd());
      edits[kind].SetNumberKind(kind);
    }
    display.SubclassDlgItem(IDC_DISPLAY, GetSafeHwnd());
    display.SetWindowText("read-out");
    return TRUE;
  }
  // Stays open: the tests end it with Cancel.
  void OnOK() override { ++okPressed; }
  void OnCancel() override {
    ++cancelPressed;
    CDialog::OnCancel();
  }
  INT_PTR OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kEditNotifyMessage) {
      const int id = LOWORD(wParam);
      const int kind = id - IDC_EDIT_KIND0;
      const bool fromTheEdit = kind >= 0 && kind < 5 && reinterpret_cast<CMyEdit*>(lParam) == &edits[kind];
      notifications.push_back({id, HIWORD(wParam), fromTheEdit});
      return TRUE;
    }
    return CDialog::OnDialogMessage(message, wParam, lParam);
  }
};

// Posted to the dialog by the driver, carried out on the dialog's thread by a message
// hook: the Shift key's state (wParam 1 down, 0 up), as a real key press sets it.
const UINT kSetShiftMessage = RegisterWindowMessageA("tanzelot_edit_test.shift");

LRESULT CALLBACK DialogThreadHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && msg != nullptr && msg->message == kSetShiftMessage) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = msg->wParam ? 0x80 : 0;
    keys[VK_LSHIFT] = keys[VK_SHIFT];
    SetKeyboardState(keys);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

constexpr char kInternationalKey[] = "Control Panel\\International";

std::optional<std::string> RegistrySeparator() {
  char value[16] = {};
  DWORD size = sizeof(value);
  if (RegGetValueA(HKEY_CURRENT_USER, kInternationalKey, "sDecimal", RRF_RT_REG_SZ, nullptr, value, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::string(value);
}

// Sets the user's decimal separator for one test and puts the old setting back after
// it. Measured under Wine 8.0: a process reads sDecimal once and keeps it, so a value
// written straight into the registry is not seen by this process after its first
// GetLocaleInfo; SetLocaleInfo writes the value there and updates what the process
// answers, as the control panel does.
class DecimalSeparatorSetting {
 public:
  DecimalSeparatorSetting() : savedValue_(RegistrySeparator()) {
    char effective[8] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, effective, sizeof(effective));
    savedEffective_ = effective;
  }
  ~DecimalSeparatorSetting() {
    Set(savedEffective_.c_str());
    if (savedValue_) {
      RegSetKeyValueA(HKEY_CURRENT_USER, kInternationalKey, "sDecimal", REG_SZ, savedValue_->c_str(),
                      static_cast<DWORD>(savedValue_->size() + 1));
    } else {
      RegDeleteKeyValueA(HKEY_CURRENT_USER, kInternationalKey, "sDecimal");
    }
  }
  // true when the registry holds the separator afterwards.
  static bool Set(const char* separator) {
    SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator);
    return RegistrySeparator() == std::string(separator);
  }

 private:
  std::optional<std::string> savedValue_;
  std::string savedEffective_;
};

class NumericEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    hook_ = SetWindowsHookExA(WH_GETMESSAGE, DialogThreadHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook_, nullptr);
  }
  void TearDown() override { UnhookWindowsHookEx(hook_); }

  // Runs the dialog modally on this thread while `user` drives it from another; what
  // the user left open is cancelled.
  template <class User>
  INT_PTR RunModal(EditTestDialog& dialog, User user) {
    const testbed::ModalRun run = testbed::RunModalWhileDriven(dialog, user);
    EXPECT_TRUE(run.opened) << "the dialog never came up";
    return run.result;
  }

  std::vector<Notification> CompletionsOf(const EditTestDialog& dialog, int id) {
    std::vector<Notification> found;
    for (const Notification& n : dialog.notifications) {
      if (n.id == id && n.kind != kEditTextChanged) found.push_back(n);
    }
    return found;
  }

  HHOOK hook_ = nullptr;
  DecimalSeparatorSetting separator_;
};

// Keys fed to an edit: characters as WM_CHAR, and two keys as WM_KEYDOWN.
constexpr char kHome = '\x01';    // WM_KEYDOWN VK_HOME
constexpr char kDelete = '\x02';  // WM_KEYDOWN VK_DELETE

struct TypingCase {
  const char* name;
  const char* separator;  // the user's sDecimal
  int kind;
  const char* keys;
  const char* text;
  bool valid;     // ValidateNumberText
  bool converts;  // GetEditInt / GetEditDouble
  double value;
  int changedPosts;  // "text changed" notifications
};

const TypingCase kTypingCases[] = {
    {"unsignedIntegerDropsLetters", ".", 4, "12a3", "123", true, true, 123, 3},
    {"unsignedIntegerDropsMinus", ".", 4, "-5", "5", true, true, 5, 1},
    {"signedIntegerTakesMinus", ".", 3, "-5", "-5", true, true, -5, 2},
    {"signedIntegerOutOfRange", ".", 3, "-2147483649", "-2147483649", true, false, 0, 11},
    {"signedDecimalMinusAlone", ".", 1, "-", "-", false, false, 0, 1},
    {"anyTextDropsTabAndLineEnds", ".", 0, "a\tb\r\nc", "abc", true, true, 0, 3},
    {"homeAndDeleteRemoveTheFirst", ".", 4, "123\x01\x02", "23", true, true, 23, 4},
    {"backspace", ".", 2, "1.5\b", "1.", true, true, 1, 4},
    // a comma as the user's separator; '.' is taken beside it
    {"commaDecimal", ",", 1, "-1,5", "-1,5", true, true, -1.5, 4},
    {"pointUnderComma", ",", 2, "2.25", "2.25", true, true, 2.25, 4},
    {"twoCommas", ",", 2, "1,2,3", "1,2,3", false, false, 0, 5},
    {"commaForInteger", ",", 4, "1,5", "15", true, true, 15, 2},
    // a separator of two characters is not used: '.' is
    {"twoCharacterSeparator", ",,", 2, "1,5.5", "15.5", true, true, 15.5, 4},
};

class NumericEditTyping : public NumericEdit, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(NumericEditTyping, KeepsTheKindsCharactersAndConverts) {
  const TypingCase& c = GetParam();
  ASSERT_TRUE(DecimalSeparatorSetting::Set(c.separator));
  EditTestDialog dialog;  // the edits read the separator when they are made
  const int id = IDC_EDIT_KIND0 + c.kind;
  std::string text, validated;
  int validity = -1;
  bool converted = false;
  double value = 99;
  RunModal(dialog, [&](UiDriver& user, UiThreadWatch& watch) {
    HWND edit = user.Control(id);
    for (const char* key = c.keys; *key != '\0'; ++key) {
      if (*key == kHome || *key == kDelete) {
        PostMessageA(edit, WM_KEYDOWN, *key == kHome ? VK_HOME : VK_DELETE, 1);
      } else {
        PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(*key), 1);
      }
    }
    watch.Settle(edit, testbed::kUiStepTimeoutMs);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    text = user.Text(id);
    validated = text;
    validity = CMyEdit::ValidateNumberText(c.kind, &validated);
    if (c.kind == 1 || c.kind == 2) {
      converted = GetEditDouble(dialog.EditOfKind(c.kind), &value);
    } else {
      int number = 99;
      converted = GetEditInt(dialog.EditOfKind(c.kind), &number);
      value = number;
    }
    user.SavePicture(std::string("NumericEditTyping.") + c.name, "typed");
  });
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(validity, c.valid ? 0 : 1);
  EXPECT_EQ(converted, c.converts);
  EXPECT_DOUBLE_EQ(value, c.value);
  int changed = 0;
  for (const Notification& n : dialog.notifications) {
    if (n.kind == kEditTextChanged) {
      EXPECT_EQ(n, (Notification{id, kEditTextChanged, true}));
      ++changed;
    }
  }
  EXPECT_EQ(changed, c.changedPosts);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumericEditTyping, ::testing::ValuesIn(kTypingCases),
                         [](const ::testing::TestParamInfo<TypingCase>& p) { return p.param.name; });

// Each new edit takes the user's current setting.
TEST_F(NumericEdit, EachNewEditReadsTheUsersSeparator) {
  const struct {
    const char* setting;
    char separator;
  } kCases[] = {{",", ','}, {".", '.'}, {",,", '.'}, {"'", '\''}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.setting);
    ASSERT_TRUE(DecimalSeparatorSetting::Set(c.setting));
    CMyEdit edit;
    EXPECT_EQ(ProgramDecimalSeparator(), c.separator);
  }
}

TEST_F(NumericEdit, EnterSendsValueCompleteThenEnterAndPressesNoButton) {
  EditTestDialog dialog;
  bool stillOpen = false;
  std::vector<Notification> atEnter;
  RunModal(dialog, [&](UiDriver& user, UiThreadWatch& watch) {
    user.SetText(IDC_EDIT_KIND4, "7");
    user.SendKey(IDC_EDIT_KIND4, VK_RETURN);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    stillOpen = user.IsOpen();
    atEnter = CompletionsOf(dialog, IDC_EDIT_KIND4);
    EXPECT_EQ(user.Text(IDC_EDIT_KIND4), "7") << "no line break in the edit";
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(dialog.okPressed, 0) << "the default button must not fire";
  EXPECT_EQ(atEnter, (std::vector<Notification>{{IDC_EDIT_KIND4, kEditValueComplete, true},
                                                 {IDC_EDIT_KIND4, kEditEnterPressed, true}}));
}

TEST_F(NumericEdit, TabAndShiftTabMoveTheFocusAndLosingItCompletesTheValue) {
  const struct {
    const char* name;
    bool shift;
    int expectedFocus;
  } kCases[] = {{"tab", false, IDC_EDIT_KIND3}, {"shiftTab", true, IDC_EDIT_KIND1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EditTestDialog dialog;
    HWND focused = nullptr, expected = nullptr;
    RunModal(dialog, [&](UiDriver& user, UiThreadWatch& watch) {
      expected = user.Control(c.expectedFocus);
      PostMessageA(user.dialog(), kSetShiftMessage, c.shift ? 1 : 0, 0);
      user.SendKey(IDC_EDIT_KIND2, VK_TAB);
      PostMessageA(user.dialog(), kSetShiftMessage, 0, 0);
      watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
      focused = testbed::FocusOf(user.dialog());
      EXPECT_EQ(user.Text(IDC_EDIT_KIND2), "") << "no tab character in the edit";
    });
    EXPECT_EQ(focused, expected);
    EXPECT_EQ(CompletionsOf(dialog, IDC_EDIT_KIND2),
              (std::vector<Notification>{{IDC_EDIT_KIND2, kEditValueComplete, true}}))
        << "losing the focus completes the value once";
  }
}

TEST_F(NumericEdit, EscapeReachesTheOwner) {
  EditTestDialog dialog;
  const INT_PTR result = RunModal(dialog, [&](UiDriver& user, UiThreadWatch&) {
    user.SetText(IDC_EDIT_KIND1, "1.5");
    user.SendKey(IDC_EDIT_KIND1, VK_ESCAPE);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(dialog.cancelPressed, 1);
}

TEST_F(NumericEdit, DisplayEditIgnoresTheMouse) {
  EditTestDialog dialog;
  HWND focusBefore = nullptr, focusAfter = nullptr, display = nullptr, edit = nullptr;
  DWORD start = 1, end = 0;
  LRESULT hit = -1;
  RunModal(dialog, [&](UiDriver& user, UiThreadWatch& watch) {
    display = user.Control(IDC_DISPLAY);
    edit = user.Control(IDC_EDIT_KIND4);
    user.SendKey(IDC_EDIT_KIND4, VK_END);
    focusBefore = testbed::FocusOf(user.dialog());
    const LPARAM at = MAKELPARAM(5, 5);
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP,
                         WM_MBUTTONDOWN, WM_MBUTTONUP}) {
      PostMessageA(display, message, message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK ? MK_LBUTTON : 0, at);
    }
    watch.Settle(display, testbed::kUiStepTimeoutMs);
    focusAfter = testbed::FocusOf(user.dialog());
    SendMessageA(display, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    RECT rect{};
    GetWindowRect(display, &rect);
    hit = SendMessageA(display, WM_NCHITTEST, 0, MAKELPARAM(rect.left + 3, rect.top + 3));
  });
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(focusBefore, edit);
  EXPECT_EQ(focusAfter, focusBefore) << "no focus from a click";
  EXPECT_NE(focusAfter, display);
  EXPECT_EQ(start, end) << "no selection from a double click";
  EXPECT_EQ(hit, HTNOWHERE);
}

TEST_F(NumericEdit, SetEditUIntOfTheShownValueChangesNothing) {
  EditTestDialog dialog;
  int afterSame = -1, afterNew = -1, before = -1;
  std::string shown;
  RunModal(dialog, [&](UiDriver& user, UiThreadWatch& watch) {
    user.SetText(IDC_EDIT_KIND4, "42");
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    before = dialog.changes[IDC_EDIT_KIND4];
    SetEditUInt(dialog.EditOfKind(4), 42);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    afterSame = dialog.changes[IDC_EDIT_KIND4];
    SetEditUInt(dialog.EditOfKind(4), 4294967295u);
    watch.Settle(user.dialog(), testbed::kUiStepTimeoutMs);
    afterNew = dialog.changes[IDC_EDIT_KIND4];
    shown = user.Text(IDC_EDIT_KIND4);
  });
  EXPECT_GE(before, 1);
  EXPECT_EQ(afterSame, before) << "an unchanged value sends no EN_CHANGE";
  EXPECT_EQ(afterNew, before + 1);
  EXPECT_EQ(shown, "4294967295");
}

// The data source's combo box embeds this edit, made and destroyed with the box.
TEST(DataSourceComboBox, EmbedsTheNumericEdit) {
  static_assert(std::is_same_v<std::remove_reference_t<decltype(std::declval<CMyComboBox&>().edit())>, CMyEdit>);
  DecimalSeparatorSetting restore;
  ASSERT_TRUE(DecimalSeparatorSetting::Set(","));
  CMyComboBox box;
  EXPECT_EQ(ProgramDecimalSeparator(), ',') << "the box's edit read the separator when the box was made";
  EXPECT_EQ(box.edit().numberKind(), kNumberKindAnyText);
}

}  // namespace
}  // namespace tanzelot

// Dialogs of the framework under Wine, worked by the in-process driver: modal results,
// the message map, notifications reflected to control objects, the pre-translation
// chain of a modeless dialog and a failing OnInitDialog.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <thread>

#include "testbed/uidriver/modal_run_win.h"
#include "testbed/uidriver/ui_driver_win.h"
#include "tests/wine/framework/test_dialog.h"

namespace tanz::testing {
namespace {

using testbed::UiDriver;
using testbed::UiThreadWatch;

// Works TestDialog through its whole life, both modal and modeless, and compares what it recorded
// with what the driver did. In the modal tests RunModal blocks this thread in the dialog's loop
// while the callback acts from another thread, so dialog members are compared after it returns.
// The modeless test runs its own message loop and driver thread instead. The common controls are
// registered before each test, because the dialog contains a list view.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
  }
  // Runs the dialog modally on this thread while `user` drives it from another.
  template <class User>
  INT_PTR RunModal(TestDialog& dialog, User user) {
    const testbed::ModalRun run = testbed::RunModalWhileDriven(dialog, user);
    EXPECT_TRUE(run.opened) << "the dialog never came up";
    return run.result;
  }
};

TEST_F(DialogTest, WhatTheUserTypedIsStoredOnOk) {
  TestDialog dialog;
  const INT_PTR result = RunModal(dialog, [](UiDriver& user) {
    EXPECT_TRUE(user.SetText(IDC_NAME, "typed by the driver"));
    EXPECT_EQ(user.Text(IDC_NAME), "typed by the driver");
    EXPECT_TRUE(user.SavePicture("DialogTest.WhatTheUserTypedIsStoredOnOk", "before_ok"));
    EXPECT_TRUE(user.Click(IDOK));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.storedName, "typed by the driver");
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr) << "the object is detached from its destroyed window";
}

// Closing by the system command comes out as IDCANCEL because the default handling turns SC_CLOSE
// into WM_CLOSE, which a dialog treats as Cancel. The key cases depend on the modal loop
// translating dialog keys.
TEST_F(DialogTest, WaysToEndTheDialog) {
  const struct Case {
    const char* name;
    void (*act)(UiDriver&);
    INT_PTR result;
  } kCases[] = {
      {"Cancel button", [](UiDriver& u) { u.Click(IDCANCEL); }, IDCANCEL},
      {"Escape in the edit", [](UiDriver& u) { u.SendKey(IDC_NAME, VK_ESCAPE); }, IDCANCEL},
      {"Enter in the edit presses the default button", [](UiDriver& u) { u.SendKey(IDC_NAME, VK_RETURN); }, IDOK},
      {"close box", [](UiDriver& u) { SendMessageA(u.dialog(), WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestDialog dialog;
    EXPECT_EQ(RunModal(dialog, c.act), c.result);
  }
}

TEST_F(DialogTest, MappedCommandRunsPerClick) {
  TestDialog dialog;
  RunModal(dialog, [](UiDriver& user) {
    user.Click(IDC_COUNT);
    user.Click(IDC_COUNT);
    EXPECT_EQ(user.Text(IDC_LABEL), "counted 2");
    user.Click(IDCANCEL);
  });
  EXPECT_EQ(dialog.counted, 2);
}

TEST_F(DialogTest, NotificationsReachTheControlObjectThenTheDialog) {
  TestDialog dialog;
  RunModal(dialog, [](UiDriver& user) {
    LVITEMA state{};
    // Only the state bits named in stateMask are changed. Selecting row 1 makes the list view send
    // LVN_ITEMCHANGED to the dialog, which hands it to the list object first; both must record row
    // 1.
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(user.Control(IDC_LIST), LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
    user.Click(IDCANCEL);
  });
  EXPECT_EQ(dialog.list.selectedRows, std::vector<int>{1});
  EXPECT_EQ(dialog.dialogSelectedRows, std::vector<int>{1});
}

class ThrowingDialog : public TestDialog {
 protected:
  // Thrown while Windows is still creating the dialog, so the framework has to catch it before it
  // passes through the system's callback.
  BOOL OnInitDialog() override { throw std::runtime_error("init failed"); }
};

TEST_F(DialogTest, ExceptionInOnInitDialogEndsWithMinusOne) {
  ThrowingDialog dialog;
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
  // The same object is used again after the failed DoModal, so that failure must have left it
  // detached and able to try a new window.
  EXPECT_FALSE(dialog.Create());
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

// A modeless dialog in a host's loop: the host offers each message to the dialog (Tab
// moves the focus through IsDialogMessage), OK hides it, DestroyWindow ends it.
TEST_F(DialogTest, ModelessDialogInTheHostsLoop) {
  TestDialog dialog;
  UiThreadWatch watch;
  ASSERT_TRUE(dialog.Create());
  HWND window = dialog.GetSafeHwnd();
  dialog.ShowWindow(SW_SHOW);
  // Taken on the host's thread, as inside the driver the call would give the driver's own id.
  const DWORD hostThread = GetCurrentThreadId();

  HWND focusAfterTab = nullptr;
  std::thread driver([&] {
    HWND found = watch.WaitForDialog(testbed::kUiStepTimeoutMs);
    EXPECT_EQ(found, window);
    UiDriver user(window, &watch);
    user.SendKey(IDC_NAME, VK_TAB);
    // GetFocus reports only the calling thread's focus, so the driver asks for the host thread's
    // state. The call fails unless cbSize is set.
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (GetGUIThreadInfo(hostThread, &info)) focusAfterTab = info.hwndFocus;
    user.SetText(IDC_NAME, "modeless");
    user.Click(IDOK);
    PostMessageA(window, WM_NULL, 0, 0);  // wakes the host's loop to see the dialog hidden
  });
  MSG msg;
  // Visibility is tested before GetMessage blocks. The click that hides the dialog need not leave
  // a message in the queue, so without the posted WM_NULL the loop could wait forever. Quit (0)
  // and an error (-1) end it as well.
  while (IsWindowVisible(window) && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    // A message the dialog has taken must not be dispatched again, or Tab would also reach the
    // edit.
    if (!dialog.PreTranslateDialogMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // The driver thread writes focusAfterTab, so it may be read only after the join.
  driver.join();
  EXPECT_EQ(focusAfterTab, GetDlgItem(window, IDC_COUNT)) << "Tab from the edit goes to the next tab stop";
  EXPECT_EQ(dialog.storedName, "modeless");
  EXPECT_TRUE(IsWindow(window)) << "a modeless dialog keeps its window after OK";
  EXPECT_TRUE(dialog.DestroyWindow());
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

}  // namespace
}  // namespace tanz::testing

// The utility's connection choice: only the radios and OK, OK where Cancel was, no
// close box; OK keeps the choice in the application object.
#include <windows.h>

#include <gtest/gtest.h>

#include "scanner/tanzzurovo/dialog_ids.h"
#include "scanner/tanzzurovo/selconnect/sel_connect_dlg_win.h"
#include "tests/wine/tanzzurovo/dialogs/utility_dialog_fixture.h"

namespace tanzzurovo_test {
namespace {

using namespace tanzzurovo;
using testbed::UiDriver;
using testbed::UiThreadWatch;

// A control's window rectangle in the client coordinates of its dialog, so that rectangles from
// two dialogs can be compared wherever each stands on the screen.
RECT RectInDialog(HWND dialog, HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  // A RECT is two POINTs laid end to end, hence the count of 2; the null source window means
  // screen coordinates, which is what GetWindowRect gives.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// FALSE for each message leaves it to the dialog manager's default handling, so nothing moves the
// controls from their template places.
INT_PTR CALLBACK BareDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Cancel's place in the template, from a dialog made from it without our code.
RECT TemplateCancelRect(RECT* okRect) {
  // A modeless dialog: the call returns with the controls already created, so they can be measured
  // without a message loop, and DestroyWindow ends it.
  HWND bare = CreateDialogParamA(TheTestApp().resourceHandle(), MAKEINTRESOURCEA(kIdSelConnectDialog), nullptr,
                                 BareDialogProc, 0);
  EXPECT_NE(bare, nullptr);
  RECT cancel = RectInDialog(bare, GetDlgItem(bare, kIdCancel));
  *okRect = RectInDialog(bare, GetDlgItem(bare, kIdOk));
  DestroyWindow(bare);
  return cancel;
}

using SelConnectDialog = UtilityDialogTest;

TEST_F(SelConnectDialog, ShowsOnlyTheRadiosAndOkInCancelsPlace) {
  RECT templateOk{};
  const RECT templateCancel = TemplateCancelRect(&templateOk);
  // Choice 0 stands for USB, which is why the USB radio is expected to be checked.
  TheTestApp().setConnectionChoice(0);
  CSelConnectDlg dialog(TheTestApp());
  RECT ok{};
  LONG_PTR style = 0;
  std::string caption;
  // Each flag starts with the value its expectation refuses, so the test fails if the driver's
  // steps never run.
  bool cancelShown = true, cancelEnabled = true, checkShown = true, checkEnabled = true, separatorShown = true;
  bool usbChecked = false;
  RunModal(dialog, [&](UiDriver& user, UiThreadWatch&) {
    HWND window = user.dialog();
    ok = RectInDialog(window, user.Control(kIdOk));
    style = GetWindowLongPtrA(window, GWL_STYLE);
    char text[256] = "";
    GetWindowTextA(window, text, sizeof(text));
    caption = text;
    cancelShown = IsWindowVisible(user.Control(kIdCancel));
    cancelEnabled = IsWindowEnabled(user.Control(kIdCancel));
    checkShown = IsWindowVisible(user.Control(kIdDontShowAgain));
    checkEnabled = IsWindowEnabled(user.Control(kIdDontShowAgain));
    separatorShown = IsWindowVisible(user.Control(kIdConnectionSeparator));
    usbChecked = IsDlgButtonChecked(window, kIdRadioUsb) == BST_CHECKED;
    user.SavePicture("SelConnectDialog", "connection_choice");
    user.Click(kIdOk);
  });
  // The position comes from Cancel but the size from OK's own template rectangle: the button is
  // moved, not resized.
  EXPECT_EQ(ok.left, templateCancel.left);
  EXPECT_EQ(ok.top, templateCancel.top);
  EXPECT_EQ(ok.right - ok.left, templateOk.right - templateOk.left);
  EXPECT_EQ(ok.bottom - ok.top, templateOk.bottom - templateOk.top);
  // Without WS_SYSMENU the title bar has no close box.
  EXPECT_EQ(style & WS_SYSMENU, 0);
  EXPECT_EQ(caption, TheTestApp().deviceTitle());
  EXPECT_FALSE(cancelShown);
  EXPECT_FALSE(cancelEnabled);
  EXPECT_FALSE(checkShown);
  EXPECT_FALSE(checkEnabled);
  EXPECT_FALSE(separatorShown);
  EXPECT_TRUE(usbChecked);
}

TEST_F(SelConnectDialog, OkKeepsTheChoiceInTheApplication) {
  const struct Case {
    const char* name;
    int clicked;
    int choice;
  } kCases[] = {{"network", kIdRadioNetwork, 1}, {"usb", kIdRadioUsb, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Starts from the opposite choice, so an OK that stored nothing would fail: the network case
    // begins at 0 and must end at 1.
    TheTestApp().setConnectionChoice(c.choice == 0 ? 1 : 0);
    CSelConnectDlg dialog(TheTestApp());
    const INT_PTR result = RunModal(dialog, [&](UiDriver& user, UiThreadWatch&) {
      user.Click(c.clicked);
      user.Click(kIdOk);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(TheTestApp().connectionChoice(), c.choice);
  }
}

}  // namespace
}  // namespace tanzzurovo_test

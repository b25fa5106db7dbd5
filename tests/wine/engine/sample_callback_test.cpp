// The callbacks an engine starts with: a minimal modeless dialog and fixed answers.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "common/twain/twain_types.h"
#include "scanner/tanzelot/engine/params/scan_parameters.h"
#include "scanner/tanzelot/engine/twain/sample_callbacks.h"

namespace {

using tanzelot::CallbackRecord;
using tanzelot::SampleEventCallback;

// Text beyond 63 characters is cut off.
std::string ItemText(HWND dialog, int id) {
  char text[64] = "";
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  return text;
}

// Returning TRUE keeps the enumeration going, so with several windows of this caption the last one
// is reported.
BOOL CALLBACK RememberSampleDialog(HWND w, LPARAM found) {
  char caption[32] = "";
  GetWindowTextA(w, caption, sizeof(caption));
  if (std::string(caption) == "Dialog") *reinterpret_cast<HWND*>(found) = w;
  return TRUE;
}

// Looks only at windows of the calling thread, which suffices because the callback creates its
// dialog on the thread that calls it. Null means no such dialog.
HWND FindSampleDialog() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), RememberSampleDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

TEST(SampleEventCallback, DialogLivesFromEnableToDisable) {
  twain::TW_USERINTERFACE ui{1, 0, nullptr};
  CallbackRecord enable{};
  enable.data = &ui;
  ASSERT_EQ(SampleEventCallback(nullptr, 5, &enable), 0);
  HWND dialog = FindSampleDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(ItemText(dialog, IDOK), "&Scan");
  EXPECT_EQ(ItemText(dialog, IDCANCEL), "E&xit");
  EXPECT_EQ(ItemText(dialog, 1001), "&Color :");

  // A key message for the dialog is consumed; a message for another window is not.
  MSG tab{dialog, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  MSG* tabPointer = &tab;
  // Neither 0 nor 1, so a callback that leaves the output unwritten is noticed.
  int consumed = -1;
  CallbackRecord message{};
  // The record takes the address of a pointer to the message, hence the separate pointer
  // variables.
  message.data = &tabPointer;
  message.output = &consumed;
  message.outputSize = sizeof(consumed);
  ASSERT_EQ(SampleEventCallback(nullptr, 7, &message), 0);
  EXPECT_EQ(consumed, 1);
  MSG other{GetDesktopWindow(), WM_NULL, 0, 0, 0, {0, 0}};
  MSG* otherPointer = &other;
  message.data = &otherPointer;
  ASSERT_EQ(SampleEventCallback(nullptr, 7, &message), 0);
  EXPECT_EQ(consumed, 0);

  CallbackRecord disable{};
  ASSERT_EQ(SampleEventCallback(nullptr, 6, &disable), 0);
  EXPECT_FALSE(IsWindow(dialog));
  // The last answer was already 0, so without this reset an unwritten output would pass the check
  // below.
  consumed = -1;
  message.data = &tabPointer;
  ASSERT_EQ(SampleEventCallback(nullptr, 7, &message), 0);
  EXPECT_EQ(consumed, 0);
}

TEST(SampleEventCallback, HiddenWithoutUserInterface) {
  twain::TW_USERINTERFACE ui{0, 0, nullptr};
  CallbackRecord enable{};
  enable.data = &ui;
  ASSERT_EQ(SampleEventCallback(nullptr, 5, &enable), 0);
  HWND dialog = FindSampleDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(IsWindowVisible(dialog));
  // The dialog outlives the test body unless it is disabled here, and a later search by caption
  // would find it.
  CallbackRecord disable{};
  SampleEventCallback(nullptr, 6, &disable);
}

TEST(SampleEventCallback, FixedAnswers) {
  int connection[2] = {-1, -1};
  CallbackRecord rec{};
  rec.output = connection;
  rec.outputSize = sizeof(connection);
  ASSERT_EQ(SampleEventCallback(nullptr, 10, &rec), 0);
  EXPECT_EQ(connection[0], 1);
  EXPECT_EQ(connection[1], 7140);

  tanzelot::ScanParameters params;
  // Fills every byte with a pattern that matches neither expected value, so the fields checked
  // below must have been written by the callback.
  std::memset(&params, 0x5A, sizeof(params));
  CallbackRecord page{};
  page.output = &params;
  page.outputSize = sizeof(params);
  ASSERT_EQ(SampleEventCallback(nullptr, 13, &page), 0);
  EXPECT_EQ(params.outWidth, 4960);
  EXPECT_EQ(params.threshold, 0x8000);

  // Outputs too small for the answer are refused, not overrun.
  int small = 0x5A5A5A5A;
  CallbackRecord tooSmall{};
  tooSmall.output = &small;
  tooSmall.outputSize = sizeof(small);
  EXPECT_NE(SampleEventCallback(nullptr, 10, &tooSmall), 0);
  EXPECT_NE(SampleEventCallback(nullptr, 13, &tooSmall), 0);
  EXPECT_EQ(small, 0x5A5A5A5A);

  // These codes get the answer 3 even with an empty record, so none of them needs input or output
  // buffers here.
  for (int code : {1, 2, 3, 8, 9, 20, 21, 22, 40, 41, 99}) {
    SCOPED_TRACE(code);
    CallbackRecord any{};
    EXPECT_EQ(SampleEventCallback(nullptr, code, &any), 3);
  }
  CallbackRecord any{};
  EXPECT_EQ(tanzelot::UnavailableScanCallback(nullptr, 100, &any), 2);
}

}  // namespace

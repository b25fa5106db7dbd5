// The sender dialog with the real library's template and texts, driven from a second
// thread: the stored sender shows in its edits, the filters clean what is typed, OK
// copies the edits into the working settings and Cancel leaves them as they were.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "fax/recipients/fixed_text.h"
#include "fax/recipients/recipient_ids.h"
#include "fax/recipients/sender_dialog_win.h"
#include "tests/native/fax_recipients/fax_test_records.h"
#include "testbed/uidriver/ui_driver_win.h"

namespace fax {
namespace {

// The folder of the running test program. The + 1 keeps the last backslash, so a file name can
// follow directly: C:\t\a.exe gives C:\t\.
std::wstring BinFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring file(path, n);
  return file.substr(0, file.find_last_of(L'\\') + 1);
}

class SenderDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = LoadLibraryW((BinFolder() + L"faxrecip.dll").c_str());
    ASSERT_NE(library_, nullptr);
    context_.module = library_;
    // A reference into context_, so these fields land in the block the dialog receives through
    // &context_.
    AddressEntry& sender = context_.data.cover.sender;
    sender = test::Person(u"S", u"Sam Sender", u"Firm", u"06-1111");
    CopyToField(sender.department, std::u16string_view(u"Sales"));
    CopyToField(sender.telephone, std::u16string_view(u"06-2222"));
    CopyToField(sender.email, std::u16string_view(u"sam@firm.example"));
    CopyToField(sender.address, std::u16string_view(u"1 Road"));
    // Copied only after every field is filled, since the Cancel test compares the whole record
    // with it.
    before_ = sender;
  }
  void TearDown() override {
    // TearDown runs even when the ASSERT in SetUp failed, so the handle may still be null here.
    if (library_ != nullptr) FreeLibrary(library_);
  }

  // Runs the dialog on this thread while `user` works it from another.
  template <class User>
  INT_PTR RunWith(User user) {
    // Made before the helper starts and destroyed after the join, so the helper's pointer to it
    // stays valid throughout.
    testbed::UiThreadWatch watch;
    std::thread thread([&] {
      testbed::UiDriver dialog(watch.WaitForDialog(testbed::kUiStepTimeoutMs), &watch);
      if (dialog.dialog() == nullptr) return;
      user(dialog);
    });
    // Blocks until the dialog closes, so `user` has to end with a click that closes it. The join
    // then guarantees that whatever `user` stored through its captures is complete before the
    // caller reads it.
    const INT_PTR result = SenderDialog(nullptr, &context_);
    thread.join();
    return result;
  }

  HMODULE library_ = nullptr;
  SendOptionsContext context_;
  AddressEntry before_{};
};

// The array reference accepts only fields of exactly kTextChars characters, so a field of another
// size does not compile.
std::u16string Text(const char16_t (&field)[kTextChars]) { return std::u16string(FieldText(field)); }

TEST_F(SenderDialogTest, OkCopiesTheFilteredEditsIntoTheSenderBlock) {
  std::string shownName;
  std::string shownEmail;
  const INT_PTR result = RunWith([&](testbed::UiDriver& dialog) {
    // Read before anything is typed, so these two hold what the dialog loaded from the sender
    // block.
    shownName = dialog.Text(IDC_SENDER_NAME);
    shownEmail = dialog.Text(IDC_SENDER_EMAIL);
    dialog.SavePicture("SenderDialogTest", GetACP() == 932 ? "sender-dialog-ja" : "sender-dialog");
    // The comma and both quotes vanish but the inner space stays, giving New Name. In the e-mail
    // edit below the space is dropped as well.
    dialog.SetText(IDC_SENDER_NAME, "New, \"Name\"");   // separators go
    dialog.SetText(IDC_SENDER_PHONE, "03-12x34 #5");   // fax-number characters only
    dialog.SetText(IDC_SENDER_FAX, "+81 3 P99");
    dialog.SetText(IDC_SENDER_EMAIL, "new user@firm.example");
    dialog.SetText(IDC_SENDER_ADDRESS, "2, Street");
    dialog.Click(IDC_SENDER_OK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(shownName, "Sam Sender");
  EXPECT_EQ(shownEmail, "sam@firm.example");
  const AddressEntry& sender = context_.data.cover.sender;
  EXPECT_EQ(Text(sender.name), u"New Name");
  // Company and department were never typed into: OK must hand them back as they were loaded.
  EXPECT_EQ(Text(sender.company), u"Firm");
  EXPECT_EQ(Text(sender.department), u"Sales");
  EXPECT_EQ(Text(sender.telephone), u"03-1234 #5");
  EXPECT_EQ(Text(sender.fax), u"+81 3 P99");
  EXPECT_EQ(Text(sender.email), u"newuser@firm.example");
  EXPECT_EQ(Text(sender.address), u"2 Street");
}

TEST_F(SenderDialogTest, CancelLeavesTheSenderBlockAsItWas) {
  const INT_PTR result = RunWith([&](testbed::UiDriver& dialog) {
    dialog.SetText(IDC_SENDER_NAME, "Someone Else");
    dialog.SetText(IDC_SENDER_FAX, "000");
    dialog.Click(IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  // Comparing raw bytes also catches a change outside the texts, such as behind a terminator or in
  // a field without an edit.
  EXPECT_EQ(std::memcmp(&context_.data.cover.sender, &before_, sizeof before_), 0);
}

TEST_F(SenderDialogTest, TextsComeFromTheLibrarysStringTable) {
  std::wstring caption;
  std::wstring label;
  std::wstring ok;
  RunWith([&](testbed::UiDriver& dialog) {
    // One buffer serves all three reads, so each text is copied out before the next call
    // overwrites it.
    wchar_t text[64] = L"";
    GetWindowTextW(dialog.dialog(), text, 64);
    caption = text;
    GetDlgItemTextW(dialog.dialog(), IDC_SENDER_EMAIL_LABEL, text, 64);
    label = text;
    GetDlgItemTextW(dialog.dialog(), IDC_SENDER_OK, text, 64);
    ok = text;
    dialog.Click(IDCANCEL);
  });
  // Read and compared as wide text, so the check does not depend on the code page the program runs
  // under.
  EXPECT_EQ(caption, L"\u767a\u4fe1\u8005\u60c5\u5831");
  EXPECT_EQ(label, L"E-mail\u30a2\u30c9\u30ec\u30b9:");
  EXPECT_EQ(ok, L"OK");
}

}  // namespace
}  // namespace fax

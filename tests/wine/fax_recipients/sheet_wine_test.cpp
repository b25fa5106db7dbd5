// The real library, installed as ABCREC.DLL beside a stand-in of the fax driver's user
// interface, run with GetReciverInfo and driven from a second thread as a user would:
// what OK writes (compared with records the test builds itself), what Cancel and
// failures leave, the messages, the input filter and the context help (recorded by the
// test build, since Wine shows no help popups).
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fax/recipients/data_files_win.h"
#include "fax/recipients/fixed_text.h"
#include "fax/recipients/recipient_ids.h"
#include "fax/recipients/registry_binary_win.h"
#include "private_temp_folder.h"
#include "tests/native/fax_recipients/fax_test_records.h"
#include "testbed/faxdriver/fax_driver_standin_win.h"
#include "testbed/uidriver/ui_driver_win.h"

namespace fax {
namespace {

// The Japanese run of this program (code page 932) runs beside the main one in the same
// session, so it installs the library under a prefix (and so a key) of its own.
const std::wstring kPrefix = GetACP() == 932 ? L"JPN" : L"ABC";
// Built from kPrefix, which must stay defined above it: globals of one source file are initialised
// in the order they are written.
const std::wstring kKey = L"SoftWare\\ZEZUZ\\" + kPrefix;

// A group whose writer left data of its own, which the sheet must pass on untouched.
GroupEntry GroupOf(std::u16string_view name, std::u16string_view members) {
  GroupEntry group = test::Group(name, members);
  group.writerData[0] = 0xAB;
  return group;
}

// The record's memory as it stands, padding included, for comparison with what the library stored
// in a file or registry value. It suits only plain records without pointers or owning members.
template <class Record>
std::vector<std::uint8_t> Bytes(const Record& record) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  return std::vector<std::uint8_t>(bytes, bytes + sizeof(Record));
}

// The usual starting point: four persons and two groups. A group names its members by key, each
// key followed by a semicolon, so Team ("2;3;4;") holds Ken, Mio and Nao, and Solo holds Aiko. A
// test that replaces the persons or groups has to adjust the counts in countInfo too.
testbed::FaxDriverInputs DriverInputs() {
  testbed::FaxDriverInputs inputs;
  inputs.prefix = kPrefix;
  inputs.persons = {test::Person(u"1", u"Aiko", u"Kita", u"03-1111"), test::Person(u"2", u"Ken", u"Minami", u"03-2222"),
                    test::Person(u"3", u"Mio", u"Nishi", u"03-3333"), test::Person(u"4", u"Nao", u"Higashi", u"03-4444")};
  inputs.groups = {GroupOf(u"Team", u"2;3;4;"), GroupOf(u"Solo", u"1;")};
  // Four distinct bytes, so a result that drops or reorders them shows. They are expected back at
  // the front of CountPout.
  inputs.countInfo.writerData[0] = 1;
  inputs.countInfo.writerData[1] = 2;
  inputs.countInfo.writerData[2] = 3;
  inputs.countInfo.writerData[3] = 4;
  inputs.countInfo.persons = 4;
  inputs.countInfo.groups = 2;
  // Wider than high on purpose: the expected cover settings hold the two swapped, 2100 by 2970,
  // with the orientation kept.
  inputs.coverUi.paperWidth = 2970;
  inputs.coverUi.paperHeight = 2100;
  inputs.coverUi.orientation = 1;
  inputs.coverUi.style = 7;  // not taken: only sender and paper come from the driver
  inputs.coverUi.sender = test::Person(u"", u"Sender", u"Firm", u"06-0000");
  CopyToField(inputs.driverPath.printerName, std::string_view("FAX"));
  CopyToField(inputs.driverPath.driverFolder, std::string_view("C:\\faxdrv\\"));
  return inputs;
}

// Keeps the trailing backslash, so SetUp can append testvariant\faxrecip.dll as it is.
std::wstring BinFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// Binary mode keeps the line ends exactly as they were written. A log that was never created reads
// as an empty string, the same as one without entries.
std::string ReadLog(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The steps a user takes on the page, on a thread of their own.
class SheetUser {
 public:
  // Two drivers because the controls sit in two windows: lists, edits, Add and Remove on the page,
  // but OK, Cancel and Help on the property sheet, which is the page's parent.
  SheetUser(HWND page, testbed::UiThreadWatch* watch)
      : watch_(watch), page_(page, watch), sheet_(GetParent(page), watch) {}

  // The next dialog the sheet's thread opens after the sheet itself (a message box), or
  // null. (The page is initialised first, the sheet's frame after it.)
  HWND WaitForBox() {
    // The frame may still be waiting in the watch as a new dialog, so it is passed over. Anything
    // else ends the loop, including the null of a timeout; each round has the full timeout again.
    for (;;) {
      HWND dialog = watch_->WaitForDialog(testbed::kUiStepTimeoutMs);
      if (dialog != sheet_.dialog()) return dialog;
    }
  }

  testbed::UiDriver& page() { return page_; }
  testbed::UiDriver& sheet() { return sheet_; }

  // The first row with exactly this text and, when `image` is not negative, also this icon index;
  // -1 when there is none. The icon check tells apart rows that share a text.
  int Row(int listId, const std::wstring& name, int image = -1) const {
    HWND list = page_.Control(listId);
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
      wchar_t text[80] = {};
      LVITEMW item{};
      item.mask = LVIF_TEXT | LVIF_IMAGE;
      item.iItem = row;
      item.pszText = text;
      item.cchTextMax = 80;
      // The list belongs to the sheet's thread but to the same process, so the message can carry
      // pointers to this thread's stack. SendMessageW returns only after the list has filled the
      // buffer.
      SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
      if (name == text && (image < 0 || item.iImage == image)) return row;
    }
    return -1;
  }

  // The first-column texts from top to bottom, so comparing the result checks the order of the
  // rows as well as their presence.
  std::vector<std::wstring> Names(int listId) const {
    HWND list = page_.Control(listId);
    std::vector<std::wstring> names;
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
      wchar_t text[80] = {};
      LVITEMW item{};
      item.iSubItem = 0;
      item.pszText = text;
      item.cchTextMax = 80;
      // This message takes the row from wParam and ignores the item's mask; the structure supplies
      // only the column and the buffer.
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
      names.push_back(text);
    }
    return names;
  }

  // Leaves the named row as the only selected one. False means that no such row exists and that
  // the earlier selection is untouched, which is why callers assert on the result.
  bool Select(int listId, const std::wstring& name, int image = -1) {
    const int row = Row(listId, name, image);
    if (row < 0) return false;
    HWND list = page_.Control(listId);
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = 0;
    // Index -1 applies the state to all rows. Without this step a list that allows several
    // selections would keep the earlier ones, and the next Add or Remove would act on those too.
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    return true;
  }

  // What the list view tells its page on a right click over a row.
  bool RightClick(int listId, const std::wstring& name) {
    const int row = Row(listId, name);
    if (row < 0) return false;
    NMITEMACTIVATE click{};
    click.hdr.hwndFrom = page_.Control(listId);
    click.hdr.idFrom = static_cast<UINT_PTR>(listId);
    click.hdr.code = NM_RCLICK;
    click.iItem = row;
    // Sent straight to the page without moving the mouse. The page has handled the notification by
    // the time this returns, so a caller can read the changed list at once.
    SendMessageW(page_.dialog(), WM_NOTIFY, static_cast<WPARAM>(listId), reinterpret_cast<LPARAM>(&click));
    return true;
  }

  // Reads wide characters, so Japanese labels arrive intact under every code page. Texts beyond
  // 299 characters would be cut.
  std::wstring WideText(int id) const {
    wchar_t text[300] = {};
    GetWindowTextW(page_.Control(id), text, 300);
    return text;
  }

  // Pictures are taken once the whole sheet has been painted.
  bool SavePicture(const std::string& name) {
    RedrawWindow(sheet_.dialog(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return sheet_.SavePicture("fax_recipients_sheet", name);
  }

  void PressOk() { sheet_.Click(IDOK); }
  void PressCancel() { sheet_.Click(IDCANCEL); }

 private:
  testbed::UiThreadWatch* watch_;  // not owned
  testbed::UiDriver page_;
  testbed::UiDriver sheet_;
};

class SheetTest : public testing::Test {
 protected:
  // Order matters: the folder comes first because the data files, both logs and the installed
  // library all live in it. The library is only installed here and not loaded, so a test can still
  // change the log variables before RunSheet loads it.
  void SetUp() override {
    temp_ = test::UsePrivateTempFolder(L"faxsheet");
    // The key lies in the user's registry rather than in the temporary folder, so a run that broke
    // off could have left values behind. It is removed here as well as in TearDown.
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey.c_str());
    DeleteFileW(DataFile(L"REC.DAT").c_str());
    boxLog_ = temp_ + L"boxes.log";
    helpLog_ = temp_ + L"help.log";
    DeleteFileW(boxLog_.c_str());
    DeleteFileW(helpLog_.c_str());
    // The test build's recorders read these when the library loads.
    SetEnvironmentVariableW(L"TANZ_MSGBOX_LOG", boxLog_.c_str());
    SetEnvironmentVariableW(L"TANZ_HELP_LOG", helpLog_.c_str());
    library_ = testbed::InstallRecipientLibrary(BinFolder() + L"testvariant\\faxrecip.dll", temp_, kPrefix);
    ASSERT_FALSE(library_.empty());
  }

  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey.c_str()); }

  // temp_ already ends in a backslash, so with prefix ABC the ending REC.DAT gives
  // PCFAXDAT\ABCREC.DAT below it.
  std::wstring DataFile(const wchar_t* ending) const { return temp_ + L"PCFAXDAT\\" + kPrefix + ending; }

  // The bytes of one value under the test's key. A value that is missing, is not binary or exceeds
  // 4096 bytes comes back empty; the tests rely on this to show that nothing was written.
  static std::vector<std::uint8_t> Value(const wchar_t* name) {
    std::vector<std::uint8_t> bytes(4096);
    DWORD size = static_cast<DWORD>(bytes.size());
    if (RegGetValueW(HKEY_CURRENT_USER, kKey.c_str(), name, RRF_RT_REG_BINARY, nullptr, bytes.data(), &size) !=
        ERROR_SUCCESS) {
      return {};
    }
    // Cut to the stored length, so comparing vectors also checks the size of the value.
    bytes.resize(size);
    return bytes;
  }

  // Loads ABCREC.DLL, calls GetReciverInfo and lets `steps` work the page. The sheet is
  // cancelled when the steps leave it open, so the call always returns.
  INT_PTR RunSheet(const std::function<void(SheetUser&)>& steps) {
    HMODULE module = LoadLibraryW(library_.c_str());
    EXPECT_NE(module, nullptr);
    // -2 differs from each result the tests expect (positive, 0 or -1), so a library that failed
    // to load cannot pass for an answer of the function.
    if (module == nullptr) return -2;
    auto proc = reinterpret_cast<testbed::GetReciverInfoProc>(
        reinterpret_cast<void*>(GetProcAddress(module, "GetReciverInfo")));
    EXPECT_NE(proc, nullptr);
    INT_PTR result = -2;
    if (proc != nullptr) {
      testbed::UiThreadWatch watch;
      // An ASSERT inside this lambda, or inside `steps`, leaves only that one function. When a
      // step fails, control still comes back here and the sheet is cancelled below; otherwise
      // proc() would never return.
      std::thread user([&] {
        HWND page = watch.WaitForDialog(testbed::kUiStepTimeoutMs);
        ASSERT_NE(page, nullptr);
        SheetUser sheetUser(page, &watch);
        steps(sheetUser);
        HWND sheet = GetParent(page);
        // Steps ending in OK or Cancel may already have closed the sheet, or it may close while
        // Settle waits, hence the second IsWindow. The button press is posted, so this thread ends
        // without waiting for the sheet.
        if (IsWindow(sheet) && watch.Settle(sheet, testbed::kUiStepTimeoutMs) && IsWindow(sheet)) {
          PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        }
      });
      // Shows the sheet on this thread and blocks until it closes. The join has to come before
      // `watch` goes out of scope and before FreeLibrary.
      result = proc();
      user.join();
    }
    FreeLibrary(module);
    return result;
  }

  std::wstring temp_;
  std::wstring boxLog_;
  std::wstring helpLog_;
  std::wstring library_;
};

// Follows one job through the page and then checks all three results: the recipient file, the
// count value and the cover settings.
TEST_F(SheetTest, OkWritesTheChosenPersonManualEntryAndGroupWithoutItsRemovedMember) {
  const testbed::FaxDriverInputs inputs = DriverInputs();
  ASSERT_TRUE(WriteFaxDriverInputs(inputs));
  const INT_PTR result = RunSheet([](SheetUser& user) {
    ASSERT_TRUE(user.Select(IDC_BOOK_LIST, L"Aiko"));
    user.page().Click(IDC_ADD);
    ASSERT_TRUE(user.Select(IDC_BOOK_LIST, L"Team"));
    user.page().Click(IDC_ADD);
    // Opens the group, so its members get rows of their own below it and one of them can be
    // removed. The group stands above Aiko although it was added later.
    ASSERT_TRUE(user.RightClick(IDC_RECIPIENT_LIST, L"Team"));
    EXPECT_EQ(user.Names(IDC_RECIPIENT_LIST),
              (std::vector<std::wstring>{L"Team", L"Ken", L"Mio", L"Nao", L"Aiko"}));
    ASSERT_TRUE(user.Select(IDC_RECIPIENT_LIST, L"Mio", 3));
    user.page().Click(IDC_REMOVE);
    user.page().SetText(IDC_NAME_EDIT, "Yui");
    // The blanks are filtered out while the text is set, so the stored number is 03-1.
    user.page().SetText(IDC_FAX_EDIT, "0 3 - 1");
    user.page().Click(IDC_ADD);
    EXPECT_EQ(user.Names(IDC_RECIPIENT_LIST), (std::vector<std::wstring>{L"Team", L"Ken", L"Nao", L"Yui", L"Aiko"}));
    EXPECT_EQ(user.WideText(IDC_NAME_EDIT), L"");
    EXPECT_EQ(user.WideText(IDC_FAX_EDIT), L"");
    // Ken, Nao, Yui and Aiko make four. The Team row itself is not counted, and neither is the
    // removed Mio.
    EXPECT_EQ(user.WideText(IDC_COUNT_TEXT), L"4 / 50");
    EXPECT_TRUE(user.SavePicture("open_group_and_manual_row"));
    user.PressOk();
  });
  EXPECT_GT(result, 0);

  std::vector<std::uint8_t> expectedFile;
  // The file's order differs from the list's: persons outside a group come first, in the order
  // they were added (Aiko, Yui), then the group's remaining members (Ken, Nao). The group has no
  // record of its own, and the manual entry has an empty key and company.
  for (const AddressEntry& entry : {inputs.persons[0], test::Person(u"", u"Yui", u"", u"03-1"), inputs.persons[1], inputs.persons[3]}) {
    const std::vector<std::uint8_t> bytes = Bytes(entry);
    expectedFile.insert(expectedFile.end(), bytes.begin(), bytes.end());
  }
  EXPECT_EQ(ReadWholeFile(DataFile(L"REC.DAT")), expectedFile);
  // The driver's four bytes pass through, then come two 16-bit numbers, low byte first: 4
  // recipients and the driver's 2 groups.
  EXPECT_EQ(Value(L"CountPout"), (std::vector<std::uint8_t>{1, 2, 3, 4, 4, 0, 2, 0}));
  // Starts from zeros, so the style 7 given by the driver must not turn up. The logo values set
  // below are not among the inputs; they are what the library is expected to fill in.
  CoverPageSettings expectedCover{};
  expectedCover.paperWidth = 2100;
  expectedCover.paperHeight = 2970;
  expectedCover.orientation = 1;
  expectedCover.logoZoom = 100;
  expectedCover.logoX = 50;
  expectedCover.logoY = 50;
  expectedCover.sender = inputs.coverUi.sender;
  EXPECT_EQ(Value(L"CoverPagePout"), Bytes(expectedCover));
}

TEST_F(SheetTest, CancelLeavesTheEarlierResultsByteForByte) {
  ASSERT_TRUE(WriteFaxDriverInputs(DriverInputs()));
  // A different fill byte for each result, unlike any real record, so even a partial write would
  // show.
  const std::vector<std::uint8_t> cover(sizeof(CoverPageSettings), 0x31);
  const std::vector<std::uint8_t> count(sizeof(CountRecord), 0x32);
  const std::vector<std::uint8_t> file(2 * sizeof(AddressEntry), 0x33);
  ASSERT_TRUE(WriteRegistryBinary(HKEY_CURRENT_USER, kKey.c_str(), L"CoverPagePout", cover.data(), cover.size()));
  ASSERT_TRUE(WriteRegistryBinary(HKEY_CURRENT_USER, kKey.c_str(), L"CountPout", count.data(), count.size()));
  ASSERT_TRUE(WriteWholeFile(DataFile(L"REC.DAT"), file.data(), file.size()));
  // A recipient is chosen before Cancel, so there is something that a mistaken write could have
  // stored.
  const INT_PTR result = RunSheet([](SheetUser& user) {
    ASSERT_TRUE(user.Select(IDC_BOOK_LIST, L"Aiko"));
    user.page().Click(IDC_ADD);
    user.PressCancel();
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Value(L"CoverPagePout"), cover);
  EXPECT_EQ(Value(L"CountPout"), count);
  EXPECT_EQ(ReadWholeFile(DataFile(L"REC.DAT")), file);
}

TEST_F(SheetTest, FewerRecipientsThanLastTimeLeaveNoEarlierRecord) {
  const testbed::FaxDriverInputs inputs = DriverInputs();
  ASSERT_TRUE(WriteFaxDriverInputs(inputs));
  // Three old records against one new one: if the new record were only written over the start of
  // the file, two old ones would remain behind it and the comparison of the whole file would fail.
  const std::vector<std::uint8_t> earlier(3 * sizeof(AddressEntry), 0x77);
  ASSERT_TRUE(WriteWholeFile(DataFile(L"REC.DAT"), earlier.data(), earlier.size()));
  const INT_PTR result = RunSheet([](SheetUser& user) {
    ASSERT_TRUE(user.Select(IDC_BOOK_LIST, L"Ken"));
    user.page().Click(IDC_ADD);
    user.PressOk();
  });
  EXPECT_GT(result, 0);
  EXPECT_EQ(ReadWholeFile(DataFile(L"REC.DAT")), Bytes(inputs.persons[1]));
  // One recipient now, while the group count is still 2 although no group was chosen: it is the
  // driver's number, not a count of the selection.
  EXPECT_EQ(Value(L"CountPout"), (std::vector<std::uint8_t>{1, 2, 3, 4, 1, 0, 2, 0}));
}

TEST_F(SheetTest, OkWithoutRecipientsShowsTheMessageAndTheSheetStays) {
  ASSERT_TRUE(WriteFaxDriverInputs(DriverInputs()));
  bool stayedOpen = false;
  const INT_PTR result = RunSheet([&](SheetUser& user) {
    user.PressOk();
    // Noted while the sheet exists, because its window is gone once RunSheet returns. The message
    // is recorded, not shown, so no box has to be closed before Cancel.
    stayedOpen = IsWindow(user.sheet().dialog()) && IsWindowVisible(user.sheet().dialog());
    user.PressCancel();
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(ReadLog(boxLog_), "0|エラー|送信先を[アドレスブック]から選択してください。\n");
  // The key was cleared in SetUp, so an empty value means that neither the refused OK nor Cancel
  // wrote a count.
  EXPECT_TRUE(Value(L"CountPout").empty());
}

TEST_F(SheetTest, GroupThatWouldPassFiftyIsRefusedButOnePersonStillMoves) {
  testbed::FaxDriverInputs inputs = DriverInputs();
  inputs.persons.clear();
  std::u16string many;
  for (int i = 0; i < 53; ++i) {
    // Keys run kAa to kAz, kBa to kBz and then kCa: index 52 gives 'A' + 2 and 'a' + 0. The first
    // 49 go into Many, indexes 49 to 51 into Three, and kCa stays outside both groups.
    const std::u16string key = u"k" + std::u16string(1, static_cast<char16_t>(u'A' + i / 26)) +
                               std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
    inputs.persons.push_back(test::Person(key, u"P" + key, u"", u"1"));
    if (i < 49) many += key + u";";
  }
  const std::u16string three = std::u16string(FieldText(inputs.persons[49].key)) + u";" +
                               std::u16string(FieldText(inputs.persons[50].key)) + u";" +
                               std::u16string(FieldText(inputs.persons[51].key)) + u";";
  inputs.groups = {GroupOf(u"Many", many), GroupOf(u"Three", three)};
  // Only the number of persons changes; the group count of 2 from DriverInputs still fits the two
  // new groups.
  inputs.countInfo.persons = 53;
  ASSERT_TRUE(WriteFaxDriverInputs(inputs));
  RunSheet([](SheetUser& user) {
    ASSERT_TRUE(user.Select(IDC_BOOK_LIST, L"Many"));
    user.page().Click(IDC_ADD);
    EXPECT_EQ(user.WideText(IDC_COUNT_TEXT), L"49 / 50");
    ASSERT_TRUE(user.Select(IDC_BOOK_LIST, L"Three"));
    user.page().Click(IDC_ADD);
    // 49 + 3 would be 52, so the group is refused as a whole: it does not fill the one free place,
    // and it stays in the address book.
    EXPECT_EQ(user.WideText(IDC_COUNT_TEXT), L"49 / 50");
    EXPECT_GE(user.Row(IDC_BOOK_LIST, L"Three"), 0);
    ASSERT_TRUE(user.Select(IDC_BOOK_LIST, L"PkCa"));  // in no group
    user.page().Click(IDC_ADD);
    EXPECT_EQ(user.WideText(IDC_COUNT_TEXT), L"50 / 50");
    // At exactly 50 the button goes grey. The last person was still accepted, so the limit is
    // inclusive, and the log below holds one message only.
    EXPECT_FALSE(IsWindowEnabled(user.page().Control(IDC_ADD)));
    user.PressCancel();
  });
  EXPECT_EQ(ReadLog(boxLog_), "0|エラー|一度に50件まで選択できます。\n");
}

// The real box (not recorded): its text, caption and picture.
TEST_F(SheetTest, LimitMessageIsARealBoxOwnedByThePage) {
  // Works only because it comes before RunSheet: the recorder reads the variable when the library
  // loads. With it gone, the message appears as a real box.
  SetEnvironmentVariableW(L"TANZ_MSGBOX_LOG", nullptr);
  testbed::FaxDriverInputs inputs = DriverInputs();
  inputs.persons.clear();
  std::u16string many;
  for (int i = 0; i < 51; ++i) {
    // two-character keys, so that 51 of them fit the member list
    const std::u16string key = std::u16string(1, static_cast<char16_t>(u'A' + i / 26)) +
                               std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
    inputs.persons.push_back(test::Person(key, u"P" + key, u"", u"1"));
    many += key + u";";
  }
  inputs.groups = {GroupOf(u"Many", many)};
  inputs.countInfo.persons = 51;
  inputs.countInfo.groups = 1;
  ASSERT_TRUE(WriteFaxDriverInputs(inputs));
  std::wstring boxText;
  std::wstring boxCaption;
  HWND boxOwner = nullptr;
  HWND sheet = nullptr;
  RunSheet([&](SheetUser& user) {
    // Kept for the owner check after the run; by then the window is destroyed, but the handle's
    // value can still be compared.
    sheet = user.sheet().dialog();
    ASSERT_TRUE(user.Select(IDC_BOOK_LIST, L"Many"));
    // One group of 51 is over the limit even for an empty list, so a single Add is enough to bring
    // up the box.
    ASSERT_EQ(user.WideText(IDC_COUNT_TEXT), L"0 / 50");
    // Posted: the box runs inside the click, so a sent click would wait for it.
    PostMessageW(user.page().Control(IDC_ADD), BM_CLICK, 0, 0);
    HWND box = user.WaitForBox();
    ASSERT_NE(box, nullptr);
    wchar_t text[200] = {};
    // 0xFFFF is the control id under which a standard message box holds its text.
    GetDlgItemTextW(box, 0xFFFF, text, 200);
    boxText = text;
    GetWindowTextW(box, text, 200);
    boxCaption = text;
    boxOwner = GetWindow(box, GW_OWNER);
    testbed::UiDriver boxDriver(box, nullptr);
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(boxDriver.SavePicture("fax_recipients_sheet", "box_8502"));
    // The box runs inside the Add click on the sheet's thread, so it has to be closed before the
    // sheet can be cancelled in the normal way.
    boxDriver.Click(IDOK);
    user.PressCancel();
  });
  EXPECT_EQ(boxText, L"一度に50件まで選択できます。");
  EXPECT_EQ(boxCaption, L"エラー");
  // Owned by the page's top-level window, the sheet.
  EXPECT_EQ(boxOwner, sheet);
}

TEST_F(SheetTest, OneFilledEditAsksForTheOther) {
  ASSERT_TRUE(WriteFaxDriverInputs(DriverInputs()));
  RunSheet([](SheetUser& user) {
    user.page().SetText(IDC_NAME_EDIT, "Yui");
    user.page().Click(IDC_ADD);
    // The name is emptied before the number is set; with both edits filled, the second Add would
    // accept the entry instead of asking.
    user.page().SetText(IDC_NAME_EDIT, "");
    user.page().SetText(IDC_FAX_EDIT, "03");
    user.page().Click(IDC_ADD);
    EXPECT_EQ(user.WideText(IDC_COUNT_TEXT), L"0 / 50");
    user.PressCancel();
  });
  // The order of the two lines matters: a name alone asks for the fax number first, then the
  // number alone asks for the name.
  EXPECT_EQ(ReadLog(boxLog_), "0|エラー|[FAX番号]を入力してください。\n0|エラー|[名前]を入力してください。\n");
}

// A failed write must not be reported as OK: the cover-sheet program would take the
// earlier job's recipients.
TEST_F(SheetTest, LockedRecipientFileGivesErrorAndKeepsTheEarlierFile) {
  ASSERT_TRUE(WriteFaxDriverInputs(DriverInputs()));
  const std::vector<std::uint8_t> earlier(2 * sizeof(AddressEntry), 0x44);
  ASSERT_TRUE(WriteWholeFile(DataFile(L"REC.DAT"), earlier.data(), earlier.size()));
  // Share mode 0 refuses every further open of the file while this handle lives, including one
  // from the same process, so the library's write fails.
  HANDLE lock = CreateFileW(DataFile(L"REC.DAT").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  const INT_PTR result = RunSheet([](SheetUser& user) {
    ASSERT_TRUE(user.Select(IDC_BOOK_LIST, L"Aiko"));
    user.page().Click(IDC_ADD);
    user.PressOk();
  });
  // The lock has to go before the file is read back, since it would shut out ReadWholeFile too.
  CloseHandle(lock);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(ReadWholeFile(DataFile(L"REC.DAT")), earlier);
  // No count is stored after the failed file write, so no value speaks of recipients that the file
  // does not hold.
  EXPECT_TRUE(Value(L"CountPout").empty());
}

TEST_F(SheetTest, DataFolderTakenByAFileGivesError) {
  testbed::FaxDriverInputs inputs = DriverInputs();
  ASSERT_TRUE(WriteFaxDriverInputs(inputs));
  const std::wstring folder = temp_ + L"PCFAXDAT";
  // RemoveDirectoryW takes only an empty folder, so the data files go first. With them the address
  // book is gone, which is why the steps below type a manual entry instead of choosing a person.
  DeleteFileW(DataFile(L"USER.DAT").c_str());
  DeleteFileW(DataFile(L"GROUP.DAT").c_str());
  DeleteFileW(DataFile(L"REC.DAT").c_str());
  ASSERT_TRUE(RemoveDirectoryW(folder.c_str()));
  // An ordinary file now has the folder's name, so the folder can neither be created nor hold the
  // recipient file.
  HANDLE file = CreateFileW(folder.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  const INT_PTR result = RunSheet([](SheetUser& user) {
    user.page().SetText(IDC_NAME_EDIT, "Yui");
    user.page().SetText(IDC_FAX_EDIT, "03");
    user.page().Click(IDC_ADD);
    user.PressOk();
  });
  DeleteFileW(folder.c_str());
  // Puts a real folder back in place of the file, so the path has its usual kind again when the
  // test ends.
  CreateDirectoryW(folder.c_str(), nullptr);
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(Value(L"CountPout").empty());
}

// A base name too long for its field would be cut into another install's prefix: the
// call fails before it reads or writes anything.
TEST_F(SheetTest, OverlongLibraryNameFailsBeforeTouchingAnything) {
  const std::wstring longPrefix = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ12345";  // with REC: 34 characters
  // Installs a second copy, taken from the one SetUp installed, in the same folder under the long
  // name.
  const std::wstring installed = testbed::InstallRecipientLibrary(library_, temp_, longPrefix);
  ASSERT_FALSE(installed.empty());
  HMODULE module = LoadLibraryW(installed.c_str());
  ASSERT_NE(module, nullptr);
  auto proc = reinterpret_cast<testbed::GetReciverInfoProc>(
      reinterpret_cast<void*>(GetProcAddress(module, "GetReciverInfo")));
  ASSERT_NE(proc, nullptr);
  // Should a sheet open after all, it is noted and cancelled, so the call returns.
  bool sheetShown = false;
  INT_PTR result = -2;
  {
    testbed::UiThreadWatch watch;
    // RunSheet is not used because it expects a page to appear, whereas here a page means failure.
    // The wait is limited to two seconds, and that is also about how long the test takes when all
    // goes well, since the join waits for it.
    std::thread user([&] {
      HWND page = watch.WaitForDialog(2000);
      if (page == nullptr) return;
      sheetShown = true;
      PostMessageW(GetParent(page), PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    });
    result = proc();
    user.join();
  }
  EXPECT_EQ(result, -1);
  EXPECT_FALSE(sheetShown);
  FreeLibrary(module);
  HKEY key = nullptr;
  // Looks for the key of a shortened prefix, its first 27 characters: a library that cut its name
  // and carried on could have left one there.
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"SoftWare\\ZEZUZ\\ABCDEFGHIJKLMNOPQRSTUVWXYZ1", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  // Comes after FreeLibrary, because Windows does not delete a DLL that is still loaded.
  DeleteFileW(installed.c_str());
}

TEST_F(SheetTest, CommaTypedIntoTheNameVanishesWithTheCaretInPlace) {
  ASSERT_TRUE(WriteFaxDriverInputs(DriverInputs()));
  RunSheet([](SheetUser& user) {
    user.page().SetText(IDC_NAME_EDIT, "AB");
    HWND edit = user.page().Control(IDC_NAME_EDIT);
    // Puts the caret between A and B. At either end of the text, a caret that jumped to the start
    // or the end could go unnoticed.
    SendMessageW(edit, EM_SETSEL, 1, 1);
    // Sent, not posted, so the edit and the filter are done with the comma before the text is
    // read.
    SendMessageW(edit, WM_CHAR, L',', 0);
    EXPECT_EQ(user.WideText(IDC_NAME_EDIT), L"AB");
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Start and end both at 1: the caret is back where it was before the comma, and nothing is
    // selected.
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 1u);
    user.PressCancel();
  });
}

TEST_F(SheetTest, HelpButtonOpensTheTopicAndF1OnTheNameShowsItsPopup) {
  ASSERT_TRUE(WriteFaxDriverInputs(DriverInputs()));
  RECT nameBox{};
  RunSheet([&](SheetUser& user) {
    user.sheet().Click(IDHELP);
    HWND edit = user.page().Control(IDC_NAME_EDIT);
    // Taken while the sheet is open, because the expected log line contains the edit's top left
    // corner in screen coordinates.
    GetWindowRect(edit, &nameBox);
    HELPINFO help{};
    help.cbSize = sizeof(help);
    help.iContextType = HELPINFO_WINDOW;
    help.iCtrlId = IDC_NAME_EDIT;
    help.hItemHandle = edit;
    // Hands the page the message that F1 would produce, naming the control through its id and its
    // window, so the test does not depend on keyboard focus.
    SendMessageW(user.page().dialog(), WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    help.iCtrlId = IDC_BOOK_LIST;  // no help for the lists
    help.hItemHandle = user.page().Control(IDC_BOOK_LIST);
    SendMessageW(user.page().dialog(), WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    user.PressCancel();
  });
  const std::string codePage = std::to_string(GetACP());
  const std::string font = GetACP() == 932 ? "MS Gothic, 8, 932, " : "Tahoma, 8, " + codePage + ", ";
  // Exactly two entries: topic 500 from the Help button and popup 503 for the name edit. The
  // request for the list must add nothing. The path starts with the driver folder given in
  // DriverInputs.
  EXPECT_EQ(ReadLog(helpLog_), "context|C:\\faxdrv\\ABCML.CHM|500\npopup|C:\\faxdrv\\ABCML.CHM::/POPTEXT.txt|503|" +
                                   std::to_string(nameBox.left) + "," + std::to_string(nameBox.top) + "|" + font + "\n");
}

// Japanese Windows 6.0 reads the popup texts through the help table: F1 hands the help
// control the whole table. Runs under LANG=ja_JP.UTF-8 with Wine reporting version 6.0
// (japanese_help_wine.sh); elsewhere it has nothing to check.
TEST_F(SheetTest, JapaneseWindowsSixHandsTheHelpControlTheWholeTable) {
  if (GetACP() != 932) GTEST_SKIP() << "needs code page 932: japanese_help_wine.sh runs it";
  OSVERSIONINFOW version{};
  // The structure's size has to be set before the call, or GetVersionExW fails.
  version.dwOSVersionInfoSize = sizeof(version);
  ASSERT_TRUE(GetVersionExW(&version));
  // An assertion and not a skip: once the code page fits, another reported version means a wrongly
  // started run, and it must not pass unnoticed.
  ASSERT_EQ(version.dwMajorVersion, 6u);
  ASSERT_EQ(version.dwMinorVersion, 0u);
  ASSERT_TRUE(WriteFaxDriverInputs(DriverInputs()));
  RunSheet([](SheetUser& user) {
    user.page().SetText(IDC_NAME_EDIT, "Yui");
    HWND edit = user.page().Control(IDC_NAME_EDIT);
    HELPINFO help{};
    help.cbSize = sizeof(help);
    help.iContextType = HELPINFO_WINDOW;
    help.iCtrlId = IDC_NAME_EDIT;
    help.hItemHandle = edit;
    SendMessageW(user.page().dialog(), WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    EXPECT_EQ(user.WideText(IDC_COUNT_TEXT), L"0 / 50");
    // A typed name is no recipient until Add is clicked, so the list is still empty and the count
    // still 0.
    EXPECT_EQ(user.Names(IDC_RECIPIENT_LIST).size(), 0u);
    EXPECT_EQ(user.WideText(IDC_NAME_LABEL), L"名前:");
    EXPECT_TRUE(user.SavePicture("japanese_page"));
    user.PressCancel();
  });
  // Each pair is a control id and its help topic, in the order the table hands them over. One
  // request for the name edit logs all pairs, where the popup route logs a single topic. The file
  // name starts with JPN because kPrefix has that value under code page 932.
  EXPECT_EQ(ReadLog(helpLog_),
            "table|C:\\faxdrv\\JPNML.CHM::/POPTEXT.txt|"
            "3800=501,3805=503,3806=503,3807=504,3808=504,3802=506,3803=507,3810=508,3811=509,3830=600,"
            "3602=601,3604=601,3605=602,3606=602,3607=602,3608=602,3615=602,3609=603,3610=603,3617=603,"
            "3616=603,3611=604,3612=604,3618=604,3613=604,3614=604,3619=604,3620=605,3621=606,3622=606,"
            "3626=607,3623=608,3624=608,3625=609\n");
}

}  // namespace
}  // namespace fax

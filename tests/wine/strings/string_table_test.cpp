/*
 * Runs the string table on real files in the temporary folder and checks loading, lookups, dialog
 * ratios, window texts and the conversion from UTF-8 to the ANSI code page. The fixture routes
 * message boxes into a list, so a test can tell a reported error from a quiet one without anybody
 * having to press a button. Load writes bytes to a file, loads them into the fixture's table and
 * deletes the file. Checks of failing lookups start from a marker text, which shows whether the
 * output was touched. The last two tests depend on the code page of the process and skip
 * themselves under another one.
 */
#include "scanner/tanzelot/engine/strings/string_table.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "common/win/message_box.h"

namespace tanz {
namespace {

using namespace std::string_literals;

// Put into output texts before a call. If it is still there afterwards, the call wrote nothing.
constexpr char kPoison[] = "<poison: never written>";
// The box texts are compared letter for letter, so they have to change together with the table's
// code.
constexpr char kMissingFile[] = "Can not find StringFile.";
constexpr char kMissingKey[] = "Can not get StringTable.";

// ---- message boxes, recorded instead of shown ----

struct RecordedBox {
  HWND owner;
  // A copy, because the pointer handed to the box function need not outlive the call.
  std::string text;
  bool captionIsNull;
  UINT style;
};

std::vector<RecordedBox>& RecordedBoxes() {
  // Lives for the whole process, since RecordBox is a plain function and has no object to keep
  // state in. There is no lock, so boxes must come from the test's own thread.
  static std::vector<RecordedBox> boxes;
  return boxes;
}

int RecordBox(HWND owner, const char* text, const char* caption, UINT style) {
  // A null text is recorded as "<null>", because building a std::string from a null pointer is not
  // allowed.
  RecordedBoxes().push_back({owner, text != nullptr ? text : "<null>", caption == nullptr, style});
  return IDOK;
}

// ---- string table files in the temporary folder ----

class TempTableFile {
 public:
  explicit TempTableFile(const std::string& bytes) {
    // The counter together with the process id gives each file its own name, within one run and
    // between runs at the same time.
    static std::atomic<int> counter{0};
    char folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof folder, folder);
    // EXPECT, because ASSERT contains a return and cannot be used in a constructor. GetTempPathA
    // returns 0 on failure and the needed size if the buffer is too small, hence both limits.
    EXPECT_GT(length, 0u);
    EXPECT_LT(length, sizeof folder);
    path_ = std::string(folder) + "tanz_strings_" + std::to_string(GetCurrentProcessId()) + "_" +
            std::to_string(++counter) + ".tbl";
    // Binary mode keeps \n and \r\n as the test wrote them. The stream closes at the end of the
    // constructor, before the table opens the file.
    std::ofstream file(path_, std::ios::out | std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(file.good()) << path_;
  }
  ~TempTableFile() { DeleteFileA(path_.c_str()); }
  // A copy would delete the file while the other object still names it.
  TempTableFile(const TempTableFile&) = delete;
  TempTableFile& operator=(const TempTableFile&) = delete;

  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

class StringTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list is static and may hold boxes left by an earlier test that failed.
    RecordedBoxes().clear();
    SetMessageBoxHandler(&RecordBox);
  }
  void TearDown() override { SetMessageBoxHandler(nullptr); }

  // Loads bytes through a real file; expects success without any box.
  void Load(const std::string& bytes) {
    // The file is gone when Load returns, so later lookups prove that the table keeps its contents
    // in memory. A failed ASSERT leaves Load but not the calling test.
    TempTableFile file(bytes);
    ASSERT_EQ(table_.LoadStringTable(file.path()), 0);
    ASSERT_TRUE(RecordedBoxes().empty());
  }

  static void ExpectOneBox(const char* text) {
    // ASSERT stops here on an empty list, before front() would be undefined.
    ASSERT_EQ(RecordedBoxes().size(), 1u);
    const RecordedBox& box = RecordedBoxes().front();
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_TRUE(box.captionIsNull);
    EXPECT_EQ(box.style, static_cast<UINT>(MB_OK));
    // Emptied so that a second call in the same test counts new boxes alone.
    RecordedBoxes().clear();
  }

  StringTable table_;
};

// The doubled backslashes put a backslash and a letter into the file, and the table turns these
// into a line feed or a tab. Line numbers in the tests count from 1 and include the comment line,
// so the line without a separator is number 6.
const std::string kSampleFile =
    ";sample table\r\n"
    "STR_A=one\\ntwo\r\n"
    "STR_TAB=a\\tb\r\n"
    "STR_B=x=y\r\n"
    "STR_C =blank before the separator\r\n"
    "no separator on this line\r\n"
    "STR_DUP=first\r\n"
    "STR_DUP=second\r\n"
    "STR_EMPTY=\r\n"
    "str_a=lower case is another key\r\n"
    "STR_LAST=no line feed";

struct LookupCase {
  const char* key;
  bool found;
  std::string text;
};

TEST_F(StringTableTest, LooksUpByExactKeyFirstMatchWins) {
  Load(kSampleFile);
  // A line is split at its first '=', so STR_B keeps "x=y". Blanks before the separator belong to
  // the key: "STR_C " is found and "STR_C" is not.
  const LookupCase kCases[] = {
      {"STR_A", true, "one\ntwo"},
      {"STR_TAB", true, "a\tb"},
      {"STR_B", true, "x=y"},
      {"STR_C ", true, "blank before the separator"},
      {"STR_DUP", true, "first"},
      {"STR_EMPTY", true, ""},
      {"str_a", true, "lower case is another key"},
      {"STR_LAST", true, "no line feed"},
      // not in the table
      {"STR_C", false, ""},
      {"Str_A", false, ""},
      {"STR_A ", false, ""},
      {"no separator on this line", false, ""},
      {"sample table", false, ""},
  };
  for (const LookupCase& c : kCases) {
    SCOPED_TRACE(c.key);
    std::string text = kPoison;
    EXPECT_EQ(table_.GetString(c.key, &text), c.found ? 1 : 0);
    if (c.found) {
      EXPECT_EQ(text, c.text);
      EXPECT_TRUE(RecordedBoxes().empty());
    } else {
      EXPECT_EQ(text, kPoison);
      ExpectOneBox(kMissingKey);
    }
  }
  ASSERT_EQ(table_.lastLoadNotes().skipped.size(), 1u);
  EXPECT_EQ(table_.lastLoadNotes().skipped[0].lineNumber, 6);
}

// A null or empty key is not treated like an unknown one: GetString empties the text and shows no
// box, whereas an unknown key leaves the text alone and shows one. FindString leaves the text
// alone in both cases.
TEST_F(StringTableTest, NullOrEmptyKeyGivesEmptyTextWithoutBox) {
  Load(kSampleFile);
  for (const char* key : {static_cast<const char*>(nullptr), ""}) {
    std::string text = kPoison;
    EXPECT_EQ(table_.GetString(key, &text), 0);
    EXPECT_EQ(text, "");
    text = kPoison;
    EXPECT_FALSE(table_.FindString(key, &text));
    EXPECT_EQ(text, kPoison);
  }
  EXPECT_TRUE(RecordedBoxes().empty());
}

TEST_F(StringTableTest, FindStringIsQuiet) {
  Load(kSampleFile);
  std::string text = kPoison;
  EXPECT_FALSE(table_.FindString("STR_RATIO_DLG_MAIN", &text));
  EXPECT_EQ(text, kPoison);
  EXPECT_TRUE(table_.FindString("STR_DUP", &text));
  EXPECT_EQ(text, "first");
  EXPECT_TRUE(RecordedBoxes().empty());
}

// A failed load also drops the table loaded before, so no texts of the old file remain in use.
TEST_F(StringTableTest, MissingFileShowsItsBoxAndLeavesTheTableEmpty) {
  Load(kSampleFile);
  ASSERT_FALSE(table_.empty());
  const std::string missing = "C:\\no such folder\\T7310STR.tbl";
  EXPECT_EQ(table_.LoadStringTable(missing.c_str()), -1);
  ExpectOneBox(kMissingFile);
  EXPECT_TRUE(table_.empty());

  // Every later lookup reports its key; the quiet ones stay quiet.
  std::string text = kPoison;
  EXPECT_EQ(table_.GetString("STR_A", &text), 0);
  EXPECT_EQ(text, kPoison);
  ExpectOneBox(kMissingKey);
  EXPECT_FALSE(table_.FindString("STR_A", &text));
  // The ratio falls back to 1.0 and shows no box.
  EXPECT_EQ(table_.ReadDialogRatio("STR_RATIO_DLG_MAIN"), 1.0);
  EXPECT_TRUE(RecordedBoxes().empty());
}

TEST_F(StringTableTest, NullPathIsAMissingFile) {
  EXPECT_EQ(table_.LoadStringTable(nullptr), -1);
  ExpectOneBox(kMissingFile);
}

TEST_F(StringTableTest, TableNeverLoadedReportsEveryKey) {
  std::string text = kPoison;
  EXPECT_EQ(table_.GetString("STR_A", &text), 0);
  EXPECT_EQ(text, kPoison);
  ExpectOneBox(kMissingKey);
}

TEST_F(StringTableTest, LoadingAgainReplacesTheTable) {
  Load("STR_OLD=old\n");
  Load("STR_NEW=new\n");
  std::string text;
  EXPECT_FALSE(table_.FindString("STR_OLD", &text));
  EXPECT_TRUE(table_.FindString("STR_NEW", &text));
  // One entry proves that the second load replaced the first instead of adding to it.
  EXPECT_EQ(table_.size(), 1u);
}

TEST_F(StringTableTest, ClearEmptiesTheTable) {
  Load(kSampleFile);
  table_.Clear();
  EXPECT_TRUE(table_.empty());
  std::string text = kPoison;
  EXPECT_EQ(table_.GetString("STR_A", &text), 0);
  ExpectOneBox(kMissingKey);
}

TEST_F(StringTableTest, DamagedLinesDoNotStopTheLoad) {
  // Nine characters of key and separator plus 800 make a line of 809, past the limit for one line.
  const std::string tooLong = "STR_LONG=" + std::string(800, 'x');
  // C3 opens a two-byte UTF-8 sequence that '(' cannot complete. That byte is replaced by U+FFFD
  // and the '(' survives, so the line is repaired and still loaded.
  Load("STR_BEFORE=1\n" + tooLong + "\nSTR_BAD=\xC3(\nSTR_AFTER=2\n");
  std::string text = kPoison;
  EXPECT_TRUE(table_.FindString("STR_BEFORE", &text));
  EXPECT_FALSE(table_.FindString("STR_LONG", &text));
  EXPECT_TRUE(table_.FindString("STR_AFTER", &text));
  EXPECT_EQ(text, "2");
  // U+FFFD has no ANSI form: it arrives as the default character.
  EXPECT_TRUE(table_.FindString("STR_BAD", &text));
  EXPECT_EQ(text, "?(");
  ASSERT_EQ(table_.lastLoadNotes().skipped.size(), 1u);
  EXPECT_EQ(table_.lastLoadNotes().skipped[0].lineNumber, 2);
  EXPECT_EQ(table_.lastLoadNotes().skipped[0].reason, SkippedLineReason::kTooLong);
  EXPECT_EQ(table_.lastLoadNotes().repairedLines, std::vector<int>{3});
}

TEST_F(StringTableTest, DialogRatiosAreReadQuietly) {
  Load("STR_RATIO_DLG_MAIN=1.25\nSTR_RATIO_DLG_VERSION=abc\n");
  EXPECT_EQ(table_.ReadDialogRatio("STR_RATIO_DLG_MAIN"), 1.25);
  // Text that is no number, a missing key and a null key give the same 1.0, again without a box.
  EXPECT_EQ(table_.ReadDialogRatio("STR_RATIO_DLG_VERSION"), 1.0);
  EXPECT_EQ(table_.ReadDialogRatio("STR_RATIO_DLG_PROGRESS"), 1.0);
  EXPECT_EQ(table_.ReadDialogRatio(nullptr), 1.0);
  EXPECT_TRUE(RecordedBoxes().empty());
}

// A host may set a German C locale before loading the source; the ratio must not
// turn into 1 as msvcrt's atof would make it.
TEST_F(StringTableTest, DialogRatioIgnoresTheHostsCLocale) {
  Load("STR_RATIO_DLG_MAIN=1.25\n");
  const char* current = std::setlocale(LC_ALL, nullptr);
  // Copied, because the next setlocale call may overwrite the string that the pointer refers to.
  const std::string saved = current != nullptr ? current : "C";
  if (std::setlocale(LC_ALL, "German") == nullptr) GTEST_SKIP() << "no German C locale";
  // With a decimal comma atof stops at the point and gives 1. This proves that the locale is in
  // force, without which the test would show nothing.
  const double atofValue = std::atof("1.25");
  const double ratio = table_.ReadDialogRatio("STR_RATIO_DLG_MAIN");
  // Put back before the checks, so that even a failing check leaves the process in its old locale.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(atofValue, 1.0) << "the German locale did not take effect";
  EXPECT_EQ(ratio, 1.25);
}

TEST_F(StringTableTest, TheProcessWideTableIsOneObject) {
  StringTable& table = TheStringTable();
  EXPECT_EQ(&table, &TheStringTable());
  TempTableFile file("STR_APP=app\n");
  ASSERT_EQ(table.LoadStringTable(file.path()), 0);
  std::string text;
  EXPECT_TRUE(TheStringTable().FindString("STR_APP", &text));
  EXPECT_EQ(text, "app");
  // This table outlives the test, so its entry is removed for whoever uses it next.
  table.Clear();
  EXPECT_TRUE(TheStringTable().empty());
}

// ---- window texts ----

struct WindowDeleter {
  void operator()(HWND window) const {
    if (window != nullptr) DestroyWindow(window);
  }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter>;

std::string WindowText(HWND window) {
  // Holds up to 255 characters; a longer caption would be cut.
  char buffer[256] = {};
  GetWindowTextA(window, buffer, sizeof buffer);
  return buffer;
}

TEST_F(StringTableTest, SetWindowTextByKeySetsWindowOrItem) {
  Load("STR_CAPTION=Scanner\nSTR_LABEL=Resolution\n");
  constexpr int kItemId = 1001;
  // STATIC is a window class that the system provides, so none has to be registered. Without
  // WS_VISIBLE the window stays hidden.
  UniqueWindow dialog(CreateWindowExA(0, "STATIC", "template caption", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                      100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
  ASSERT_NE(dialog.get(), nullptr) << "no window: run under a display (xvfb-run -a)";
  // For a child window the menu argument carries the control's id, by which the table finds the
  // item. The handle needs no owner of its own: destroying the dialog destroys its children.
  HWND item = CreateWindowExA(0, "STATIC", "template label", WS_CHILD, 0, 0, 100, 20, dialog.get(),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kItemId)),
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(item, nullptr);

  // Id 0 means the window itself, another id one of its items. A nonzero return means the text was
  // set.
  EXPECT_NE(table_.SetWindowTextByKey(dialog.get(), "STR_CAPTION", 0), 0);
  EXPECT_EQ(WindowText(dialog.get()), "Scanner");
  EXPECT_NE(table_.SetWindowTextByKey(dialog.get(), "STR_LABEL", kItemId), 0);
  EXPECT_EQ(WindowText(item), "Resolution");
  EXPECT_TRUE(RecordedBoxes().empty());

  // A missing key is reported and leaves the texts as they were.
  EXPECT_EQ(table_.SetWindowTextByKey(dialog.get(), "STR_MISSING", kItemId), 0);
  ExpectOneBox(kMissingKey);
  EXPECT_EQ(WindowText(item), "Resolution");
  EXPECT_EQ(table_.SetWindowTextByKey(dialog.get(), "STR_MISSING", 0), 0);
  ExpectOneBox(kMissingKey);
  EXPECT_EQ(WindowText(dialog.get()), "Scanner");

  // A found key for an item that does not exist: setting fails, no box.
  EXPECT_EQ(table_.SetWindowTextByKey(dialog.get(), "STR_LABEL", 4242), 0);
  EXPECT_TRUE(RecordedBoxes().empty());
}

// ---- conversion to the ANSI code page ----

struct AnsiCase {
  const char* key;
  // The expected text in the ANSI code page, not in the UTF-8 of the file.
  std::string bytes;
};

void ExpectAnsiTexts(const StringTable& table, const std::vector<AnsiCase>& cases) {
  for (const AnsiCase& c : cases) {
    SCOPED_TRACE(c.key);
    std::string text = kPoison;
    ASSERT_TRUE(table.FindString(c.key, &text));
    // Printed forms are compared so that a failure shows bytes outside ASCII as readable escapes.
    EXPECT_EQ(testing::PrintToString(text), testing::PrintToString(c.bytes));
  }
}

// U+8868 (in UTF-8 E8 A1 A8) is 95 5C in code page 932: its trail byte is a backslash.
const std::string kJapaneseFile =
    "STR_JP_ESCAPE=\xE8\xA1\xA8\\n\xE7\xA4\xBA\n"   // U+8868, backslash-n, U+793A
    "STR_JP_N=\xE8\xA1\xA8n\n"                      // U+8868 then the letter n
    "STR_JP_T=\xE8\xA1\xA8t\n"                      // U+8868 then the letter t
    "STR_JP_END=\xE8\xA1\xA8\\n\n"                  // U+8868, backslash-n at the end
    "STR_\xE8\xA1\xA8=key in Japanese\n"
    "STR_ACCENT=caf\xC3\xA9\n"                      // U+00E9
    "STR_A_MACRON=\xC4\x80\n";                      // U+0100

TEST_F(StringTableTest, JapaneseTextsKeepTheirTrailBytes) {
  // The code page is fixed when the process starts, so the test cannot switch it and has to skip.
  if (GetACP() != 932) {
    GTEST_SKIP() << "ANSI code page is " << GetACP() << ", not 932: run with LANG=ja_JP.UTF-8";
  }
  Load(kJapaneseFile);
  // STR_JP_N becomes 95 5C 6E. Code that looked for escapes byte by byte after the conversion
  // would take 5C 6E for a backslash and an n and make a line feed of it. In STR_JP_ESCAPE the
  // real escape behind the same character must still work. Keys are converted as well, so the
  // Japanese key is looked up by its code page 932 bytes.
  ExpectAnsiTexts(table_, {
                              {"STR_JP_ESCAPE", "\x95\x5C\n\x8E\xA6"},
                              {"STR_JP_N", "\x95\x5Cn"},
                              {"STR_JP_T", "\x95\x5Ct"},
                              {"STR_JP_END", "\x95\x5C\n"},
                              {"STR_\x95\x5C", "key in Japanese"},
                              // not in code page 932: the default character
                              {"STR_ACCENT", "caf?"},
                              {"STR_A_MACRON", "?"},
                          });
}

TEST_F(StringTableTest, WesternTextsUseCodePage1252) {
  if (GetACP() != 1252) GTEST_SKIP() << "ANSI code page is " << GetACP() << ", not 1252";
  Load(kJapaneseFile);
  // Each Japanese character turns into a single '?', though it takes three bytes in the file, and
  // the escape between two of them still becomes a line feed.
  ExpectAnsiTexts(table_, {
                              {"STR_JP_ESCAPE", "?\n?"},
                              {"STR_JP_N", "?n"},
                              {"STR_ACCENT", "caf\xE9"},
                              // no best-fit look-alike ("A"): the default character
                              {"STR_A_MACRON", "?"},
                          });
}

}  // namespace
}  // namespace tanz
